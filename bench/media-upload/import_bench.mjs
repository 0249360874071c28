// Times importing a 5 MB and a 100 MB file into a board slot of the real
// application (file input, upload to the loopback server, file on disk,
// slot filled) against `cp` + `sync` of the same file; samples the memory
// of each process of the application meanwhile; and sends get_app_version
// from the page every 5 ms during the 100 MB import, reporting the longest
// wait for its answer.
// Usage: node bench/media-upload/import_bench.mjs [rounds]   (build the app first)
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { rmSync, readFileSync, readdirSync } from 'node:fs';
import { MB, makeFile, inStorePage } from './benchFiles.mjs';
import { startEnvironment, waitFor, appBinary } from '../../tests/e2e/lib/app.mjs';
import { processTree, findProcess } from '../playback-page/process_memory.mjs';
import { makeTempDir } from '../playback-page/audioRig.mjs';

const rounds = Number(process.argv[2] || 3);

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function anchorMs(file, dir) {
  const target = path.join(dir, `anchor-${Date.now()}`);
  const started = process.hrtime.bigint();
  execFileSync('cp', [file, target]);
  execFileSync('sync');
  const ms = Number(process.hrtime.bigint() - started) / 1e6;
  rmSync(target, { force: true });
  return ms;
}

function processName(pid) {
  try {
    return readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
  } catch {
    return '';
  }
}

function rssMb(pid) {
  try {
    return Number(/^Rss:\s+(\d+)/m.exec(readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'))?.[1] || 0) / 1024;
  } catch {
    return 0;
  }
}

// name -> RSS in MB, summed per process name.
function sampleMemory(root) {
  const out = {};
  for (const pid of processTree(root)) {
    const name = processName(pid);
    if (!name) continue;
    out[name] = (out[name] || 0) + rssMb(pid);
  }
  return out;
}


// Imports the file into an empty slot through the file input; answers the
// time from the input's change to the slot holding the stored file, and the
// waits of the native commands sent meanwhile.
async function importOnce(session, file) {
  const index = await inStorePage(session, `
    const slot = store.soundsByCategory.host.find((s) => !s.name);
    const input = document.getElementById('sound-file-input');
    window.__bench = { start: 0, end: 0, waits: [] };
    input.addEventListener('change', () => {
      window.__bench.start = performance.now();
      (async () => {
        while (!window.__bench.end) {
          const sent = performance.now();
          await window.deskHost.invoke('get_app_version', {});
          window.__bench.waits.push(performance.now() - sent);
          await new Promise((resolve) => setTimeout(resolve, 5));
        }
      })();
      (async () => {
        while (!store.getSoundByIndex(slot.index).mediaPath) await new Promise((resolve) => setTimeout(resolve, 2));
        window.__bench.end = performance.now();
      })();
    }, { capture: true, once: true });
    board.boardState.importTargetCategory = 'host';
    board.boardState.importTargetIndex = slot.index;
    return slot.index;`);
  await session.findElement({ id: 'sound-file-input' }).sendKeys(file);
  await waitFor(() => session.executeScript('return window.__bench.end > 0'), 'the import to end', 600000);
  const result = await session.executeScript('return window.__bench');
  await inStorePage(session, 'store.getSoundByIndex(args[0]).name = ""; store.getSoundByIndex(args[0]).mediaPath = "";', index);
  return { ms: result.end - result.start, waits: result.waits };
}

const env = await startEnvironment();
const dir = makeTempDir('pellow-import-bench-');
try {
  const session = await env.launch();
  await waitFor(() => inStorePage(session, 'return store.storeRuntime.ready;'), 'the store to load');
  const root = findProcess(appBinary, env.display);
  const files = { '5 MB': makeFile(path.join(dir, 'five.mp3'), 5 * MB), '100 MB': makeFile(path.join(dir, 'hundred.mp3'), 100 * MB) };
  const before = sampleMemory(root);
  const peak = {};
  const sampler = setInterval(() => {
    for (const [name, mb] of Object.entries(sampleMemory(root))) peak[name] = Math.max(peak[name] || 0, mb);
  }, 50);
  for (const [label, file] of Object.entries(files)) {
    const app = [];
    const anchor = [];
    let longestWait = 0;
    let answers = 0;
    for (let round = 0; round < rounds; round += 1) {
      anchor.push(anchorMs(file, env.configDir));
      const { ms, waits } = await importOnce(session, file);
      app.push(ms);
      longestWait = Math.max(longestWait, ...waits);
      answers += waits.length;
    }
    const a = median(app);
    const b = median(anchor);
    console.log(`import ${label}: median ${a.toFixed(0)} ms (${app.map((v) => v.toFixed(0)).join(', ')}); cp + sync ${b.toFixed(0)} ms; ${(a / b).toFixed(2)}x the anchor`);
    console.log(`  get_app_version during the ${label} imports: ${answers} answers, longest wait ${longestWait.toFixed(1)} ms`);
  }
  clearInterval(sampler);
  await new Promise((resolve) => { setTimeout(resolve, 5000); });
  const afterwards = sampleMemory(root);
  console.log('RSS per process (MB): before / peak during the imports / 5 s after');
  for (const name of Object.keys(peak).sort()) {
    console.log(`  ${name}: ${(before[name] || 0).toFixed(0)} / ${peak[name].toFixed(0)} / ${(afterwards[name] || 0).toFixed(0)}`);
  }
  const stored = readdirSync(path.join(env.configDir, 'media', 'sounds')).length;
  console.log(`${stored} files stored`);
} finally {
  await env.stop();
  rmSync(dir, { recursive: true, force: true });
}
