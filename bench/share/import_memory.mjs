// Memory and time of importing one large bundle attachment in the real
// application: the bundle is written by the application's own writer, loaded
// through the page's file input and imported by the page's run, while the
// resident memory of every process of the application (the program, its web
// and network processes) is sampled every 20 ms.
// Usage: node bench/share/import_memory.mjs [megabytes=50] [--old-road]   (build the app first)
//   --old-road also saves the same bytes the way imports used to, as a JSON
//   list of numbers through save_media_asset, for comparison.
import { mkdirSync, readdirSync, readFileSync } from 'node:fs';
import { randomBytes } from 'node:crypto';
import path from 'node:path';
import { performance } from 'node:perf_hooks';
import { startEnvironment, waitFor } from '../../tests/e2e/lib/app.mjs';
import { inPage, localItem, soundEntry, writeBundle, loadBundle, runImport } from '../../tests/e2e/share_import_rig.mjs';

const megabytes = Number(process.argv.find((arg) => /^\d+$/.test(arg)) ?? 50);
const oldRoad = process.argv.includes('--old-road');
const MIB = 1024 * 1024;

// The application's processes: every process started with this run's home
// folder, except the WebDriver server that started them.
function applicationProcesses(home) {
  const pids = [];
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const environ = readFileSync(`/proc/${name}/environ`, 'latin1').split('\0');
      const comm = readFileSync(`/proc/${name}/comm`, 'utf8').trim();
      if (environ.includes(`HOME=${home}`) && comm !== 'WebKitWebDriver' && !comm.startsWith('Xvfb')) pids.push({ pid: name, comm });
    } catch {
      // gone or not ours
    }
  }
  return pids;
}

function residentKib(pid) {
  try {
    const match = /VmRSS:\s+(\d+) kB/.exec(readFileSync(`/proc/${pid}/status`, 'utf8'));
    return match ? Number(match[1]) : 0;
  } catch {
    return 0;
  }
}

function sampleTotal(processes) {
  const each = Object.fromEntries(processes.map(({ pid, comm }) => [`${comm}(${pid})`, residentKib(pid)]));
  return { total: Object.values(each).reduce((a, b) => a + b, 0), each };
}

// Runs `work` while sampling; answers the time taken and the peaks above the baseline.
async function measured(processes, work) {
  const baseline = sampleTotal(processes);
  let peak = baseline;
  const peakEach = { ...baseline.each };
  const timer = setInterval(() => {
    const now = sampleTotal(processes);
    if (now.total > peak.total) peak = now;
    for (const [key, value] of Object.entries(now.each)) peakEach[key] = Math.max(peakEach[key] ?? 0, value);
  }, 20);
  const started = performance.now();
  const result = await work();
  const took = performance.now() - started;
  clearInterval(timer);
  const growth = Object.fromEntries(Object.entries(peakEach).map(([key, value]) => [key, ((value - baseline.each[key]) / 1024).toFixed(0)]));
  return { result, took, baselineMib: baseline.total / 1024, peakMib: peak.total / 1024, growth };
}

function report(label, m) {
  console.log(`${label}: ${(m.took / 1000).toFixed(2)} s; application memory ${m.baselineMib.toFixed(0)} MiB before, `
    + `peak ${m.peakMib.toFixed(0)} MiB (+${(m.peakMib - m.baselineMib).toFixed(0)} MiB = ${((m.peakMib - m.baselineMib) / megabytes).toFixed(1)} x the attachment)`);
  console.log(`  peak growth per process (MiB): ${JSON.stringify(m.growth)}`);
}

const env = await startEnvironment();
try {
  const app = await env.launch();
  await waitFor(() => inPage(app, 'return store.storeRuntime.ready;'), 'the store to load');
  await app.findElement({ css: '[data-route="sounds-share"]' }).click();
  const folder = path.join(env.home, 'bundles');
  mkdirSync(folder);
  const bytes = randomBytes(megabytes * MIB);
  const written = await writeBundle(app, folder, 'bench', [soundEntry('bench', '测量', [localItem('长音频', 'big')])], { big: bytes });
  const processes = applicationProcesses(env.home);
  console.log(`attachment ${megabytes} MiB; bundle file ${(readFileSync(written).length / MIB).toFixed(1)} MiB; processes ${processes.map((p) => p.comm).join(', ')}`);

  const load = await measured(processes, () => loadBundle(app, written));
  report('load (read and parse the bundle)', load);
  const run = await measured(processes, () => runImport(app));
  if (!run.result.startsWith('导入完成')) throw new Error(run.result);
  report('import run (attachment saved as a media file)', run);

  if (oldRoad) {
    const old = await measured(processes, () => inPage(app, `
      const blob = new Blob([new Uint8Array(args[0]).fill(7)]);
      const saved = await store.saveMediaAsset('sound', blob, 'old-road.mp3');
      return saved?.filePath ?? '';`, megabytes * MIB));
    report('the same bytes as a list of numbers (save_media_asset)', old);
  }
} finally {
  await env.stop();
}
