// Memory and time of importing one large bundle attachment in the real
// application: the bundle is written by the application's own writer, loaded
// through the page's file input and imported by the page's run, while the
// resident memory of every process of the application (the program, its web
// and network processes) is sampled every 20 ms.
// Usage: node bench/share/import_memory.mjs [megabytes=50] [--old-road]   (build the app first)
//   --old-road also saves the same bytes as a blob through saveMediaAsset
//   alone, for comparison.
import { mkdirSync, readFileSync } from 'node:fs';
import { randomBytes } from 'node:crypto';
import path from 'node:path';
import { startEnvironment, waitFor } from '../../tests/e2e/lib/app.mjs';
import { inPage, localItem, soundEntry, writeBundle, loadBundle, runImport } from '../../tests/e2e/share_import_rig.mjs';
import { applicationProcesses, measured } from './appMemory.mjs';

const megabytes = Number(process.argv.find((arg) => /^\d+$/.test(arg)) ?? 50);
const oldRoad = process.argv.includes('--old-road');
const MIB = 1024 * 1024;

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
    report('the same bytes through saveMediaAsset alone', old);
  }
} finally {
  await env.stop();
}
