// Times importing a 5 MB and a 100 MB file into a board slot of the real
// application on its two roads against `cp` + `sync` of the same file:
// - chooser: the slot's import action, the application's own chooser driven
//   with xdotool (path typed, Enter), the native copy by path, slot filled;
//   timed from the chooser's answer reaching the page (the import target is
//   let go then), and also from the Enter;
// - upload: the page's file input (as WebDriver or a page drop gives a
//   file), the upload to the loopback server, slot filled; timed from the
//   input's change.
// Samples the memory of each process of the application per road, and sends
// get_app_version from the page every 5 ms during the imports, reporting the
// longest wait for its answer.
// Usage: node bench/media-upload/import_bench.mjs [rounds]   (build the app first)
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { rmSync, readFileSync, readdirSync } from 'node:fs';
import { MB, makeFile, inStorePage } from './benchFiles.mjs';
import { startEnvironment, waitFor, appBinary } from '../../tests/e2e/lib/app.mjs';
import { processTree, findProcess } from '../playback-page/process_memory.mjs';
import { typeIntoChooser, confirmChooser, cancelChooser } from '../../tests/e2e/lib/fileChooser.mjs';
import { makeTempDir } from '../playback-page/audioRig.mjs';

const rounds = Number(process.argv[2] || 5);
const CHOOSER_TITLE = '选择音效文件';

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


// In the page: an empty slot of the shown category, and probes that wait for
// it to hold a stored file (window.__bench.end, page clock) while asking
// get_app_version every 5 ms ([sent, wait] pairs).
const ARM_PROBES = `
  const slot = store.soundsByCategory.host.find((s) => !s.name);
  window.__bench = { start: 0, end: 0, waits: [], index: slot.index };
  window.__benchArm = () => {
    (async () => {
      while (!window.__bench.end) {
        const sent = Date.now();
        await window.deskHost.invoke('get_app_version', {});
        window.__bench.waits.push([sent, Date.now() - sent]);
        await new Promise((resolve) => setTimeout(resolve, 5));
      }
    })();
    (async () => {
      while (!store.getSoundByIndex(slot.index).mediaPath) {
        // The import target is let go as soon as the chosen file's import starts.
        if (!window.__bench.start && board.boardState.importTargetIndex === null) window.__bench.start = Date.now();
        await new Promise((resolve) => setTimeout(resolve, 2));
      }
      window.__bench.end = Date.now();
    })();
  };
  return slot.index;`;

async function clearSlot(session, index) {
  await inStorePage(session, 'const s = store.getSoundByIndex(args[0]); s.name = ""; s.mediaPath = ""; board.renderMySoundsModule();', index);
}

async function finished(session, startedAt) {
  await waitFor(() => session.executeScript('return window.__bench.end > 0'), 'the import to end', 600000);
  const result = await session.executeScript('return window.__bench');
  await clearSlot(session, result.index);
  return { ms: result.end - result.start, shownMs: result.end - startedAt, waits: result.waits.filter(([sent]) => sent >= startedAt).map(([, wait]) => wait) };
}

// What the slot's import button does (the chooser needs no user gesture).
async function clickImport(session, index) {
  await inStorePage(session, 'board.requestSoundImport("host", args[0]);', index);
}

// The user's road: import button, chooser, path, Enter.
async function importByChooser(session, env, file) {
  const index = await inStorePage(session, ARM_PROBES);
  await clickImport(session, index);
  await typeIntoChooser(env, CHOOSER_TITLE, file);
  await session.executeScript('window.__benchArm()');
  const startedAt = Date.now();
  await confirmChooser(env, CHOOSER_TITLE);
  return finished(session, startedAt);
}

// The page's file input, which takes the bytes up through the upload.
async function importByUpload(session, env, file) {
  const index = await inStorePage(session, `${ARM_PROBES.replace('return slot.index;', '')}
    document.getElementById('sound-file-input').addEventListener('change', () => {
      window.__bench.start = Date.now();
      window.__benchArm();
    }, { capture: true, once: true });
    return slot.index;`);
  await clickImport(session, index);
  await cancelChooser(env, CHOOSER_TITLE);
  await session.findElement({ id: 'sound-file-input' }).sendKeys(file);
  await waitFor(() => session.executeScript('return window.__bench.start > 0'), 'the input to change');
  return finished(session, await session.executeScript('return window.__bench.start'));
}

const env = await startEnvironment();
const dir = makeTempDir('pellow-import-bench-');
try {
  const session = await env.launch();
  await waitFor(() => inStorePage(session, 'return store.storeRuntime.ready;'), 'the store to load');
  await waitFor(() => session.executeScript('return document.querySelectorAll("#sounds-grid .sound").length > 0'), 'the board to be drawn');
  const root = findProcess(appBinary, env.display);
  const files = { '5 MB': makeFile(path.join(dir, 'five.mp3'), 5 * MB), '100 MB': makeFile(path.join(dir, 'hundred.mp3'), 100 * MB) };
  const roads = { chooser: importByChooser, upload: importByUpload };
  const before = sampleMemory(root);
  console.log(`${rounds} rounds per file and road; median (each round) in ms`);
  for (const [road, importOnce] of Object.entries(roads)) {
    const peak = {};
    const sampler = setInterval(() => {
      for (const [name, mb] of Object.entries(sampleMemory(root))) peak[name] = Math.max(peak[name] || 0, mb);
    }, 50);
    for (const [label, file] of Object.entries(files)) {
      const app = [];
      const shown = [];
      const anchor = [];
      let longestWait = 0;
      let answers = 0;
      for (let round = 0; round < rounds; round += 1) {
        anchor.push(anchorMs(file, env.configDir));
        const { ms, shownMs, waits } = await importOnce(session, env, file);
        app.push(ms);
        shown.push(shownMs);
        longestWait = Math.max(longestWait, ...waits);
        answers += waits.length;
      }
      const a = median(app);
      const b = median(anchor);
      console.log(`${road} ${label}: median ${a.toFixed(0)} ms (${app.map((v) => v.toFixed(0)).join(', ')}); cp + sync ${b.toFixed(0)} ms (${anchor.map((v) => v.toFixed(0)).join(', ')}); ${(a / b).toFixed(2)}x the anchor`);
      if (road === 'chooser') console.log(`  from the Enter in the chooser (GTK's own answer included): median ${median(shown).toFixed(0)} ms (${shown.map((v) => v.toFixed(0)).join(', ')})`);
      console.log(`  get_app_version during the ${road} ${label} imports: ${answers} answers, longest wait ${longestWait.toFixed(1)} ms`);
    }
    clearInterval(sampler);
    console.log(`  peak RSS during the ${road} imports (MB): ${Object.keys(peak).sort().map((name) => `${name} ${peak[name].toFixed(0)}`).join(', ')}`);
  }
  await new Promise((resolve) => { setTimeout(resolve, 5000); });
  const afterwards = sampleMemory(root);
  console.log('RSS per process (MB): before / 5 s after all imports');
  for (const name of Object.keys(afterwards).sort()) {
    console.log(`  ${name}: ${(before[name] || 0).toFixed(0)} / ${afterwards[name].toFixed(0)}`);
  }
  const stored = readdirSync(path.join(env.configDir, 'media', 'sounds')).length;
  console.log(`${stored} files stored`);
} finally {
  await env.stop();
  rmSync(dir, { recursive: true, force: true });
}
