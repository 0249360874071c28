// Bundle export and import in the real application, beside what the same
// work costs plain tools in the same run and folder:
// - export of a category holding one large local sound (the page's whole
//   export flow, native writer included) against `tar c | openssl enc` of
//   the same file and a sync of the output;
// - import of that bundle (loading it through the page's file input, then
//   the import run that saves the sound as a media file) against
//   `openssl enc -d | tar x` and a sync of the extracted file;
// - export of a large library without audio (20 categories of 126 cloud
//   sounds), where the page's own work is all there is.
// Peak memory of the application's processes is sampled throughout.
// Usage: node bench/share/bundle_speed.mjs [megabytes=20] [rounds=3]   (build the app first)
import { mkdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import path from 'node:path';
import { performance } from 'node:perf_hooks';
import { startEnvironment, waitFor } from '../../tests/e2e/lib/app.mjs';
import { inPage, loadBundle, runImport } from '../../tests/e2e/share_import_rig.mjs';
import { applicationProcesses, measured } from './appMemory.mjs';

const numbers = process.argv.slice(2).filter((arg) => /^\d+$/.test(arg)).map(Number);
const megabytes = numbers[0] ?? 20;
const rounds = numbers[1] ?? 3;
const MIB = 1024 * 1024;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ms = (value) => `${value.toFixed(0).padStart(6)} ms`;

function timed(work) {
  const started = performance.now();
  work();
  return performance.now() - started;
}

const sh = (script) => execFileSync('sh', ['-c', script], { stdio: ['ignore', 'ignore', 'inherit'] });

// The plain tools: an archive enciphered with a key derived as the bundle's
// (PBKDF2, 120000 rounds), each output file synced.
function anchorRound(folder, source) {
  const work = path.join(folder, 'anchor');
  rmSync(work, { recursive: true, force: true });
  mkdirSync(path.join(work, 'out'), { recursive: true });
  const archive = path.join(work, 'bundle.enc');
  const pass = '-pass pass:bench-pass-phrase-24-chars -pbkdf2 -iter 120000 -aes-256-ctr';
  const pack = timed(() => sh(`tar -cf - -C '${path.dirname(source)}' '${path.basename(source)}' | openssl enc -e ${pass} -out '${archive}' && sync '${archive}'`));
  const unpack = timed(() => sh(`openssl enc -d ${pass} -in '${archive}' | tar -xf - -C '${work}/out' && sync '${work}/out/${path.basename(source)}'`));
  return { pack, unpack };
}

// Library, selection and folder for one export; answers the page's timing.
const EXPORT_IN_PAGE = `
  const [folder, categoryIds] = args;
  const { shareState } = share;
  for (const id of Object.keys(shareState.exportSelections)) shareState.exportSelections[id] = false;
  for (const id of categoryIds) shareState.exportSelections[id] = true;
  shareState.exportDirectory = folder;
  shareState.exportCompleted = false;
  shareState.mode = 'export';
  shareState.step = 2;
  const started = performance.now();
  await share.triggerBundleDownload();
  return { ms: performance.now() - started, result: shareState.exportResult, type: shareState.exportResultType };`;

const PUT_LARGE_SOUND = `
  const [filePath] = args;
  store.categories.push(store.cloneCategoryConfig({ id: 'benchBig', name: '测量', order: 99 }, 99));
  const slot = store.createSoundItem('');
  store.replaceSoundFields(slot, { name: '长音频', src: '长音频.mp3', filePath, mediaPath: '' });
  store.setCategoryList('benchBig', [slot]);`;

const PUT_LARGE_LIBRARY = `
  for (let c = 0; c < 20; c += 1) {
    const id = 'benchLib' + c;
    store.categories.push(store.cloneCategoryConfig({ id, name: '分类' + c, order: 100 + c }, 100 + c));
    const list = [];
    for (let s = 0; s < 126; s += 1) {
      const slot = store.createSoundItem('');
      store.replaceSoundFields(slot, {
        name: '音效 ' + c + '-' + s, src: 'cloud://c' + c + '-' + s, sourceCloudId: 'c' + c + '-' + s, sourceLabel: '云端音效',
        mediaPath: 'sounds/1700000000000-clip-' + c + '-' + s + '.mp3', sourceFileName: '素材/第' + c + '组',
        part_shortcut: 'Ctrl+' + (s % 10), global_shortcut: 'Ctrl+Alt+' + (s % 10), range: [0.5, 2.75],
        fadeInStatus: true, fadeInTime: 450, duration: 3.2, rangeMax: 3.2, bgColor: '#224466', textColor: '#ffffff',
      });
      list.push(slot);
    }
    store.setCategoryList(id, list);
  }`;

function report(label, m, anchor) {
  const ratio = anchor ? `  (${(m.took / anchor).toFixed(1)} x the anchor)` : '';
  console.log(`${label.padEnd(46)} ${ms(m.took)}${ratio}; memory peak +${(m.peakMib - m.baselineMib).toFixed(0)} MiB over ${m.baselineMib.toFixed(0)} MiB`);
  console.log(`${''.padEnd(46)} peak growth per process (MiB): ${JSON.stringify(m.growth)}`);
}

const env = await startEnvironment();
try {
  const app = await env.launch();
  await waitFor(() => inPage(app, 'return store.storeRuntime.ready;'), 'the store to load');
  await app.findElement({ css: '[data-route="sounds-share"]' }).click();
  const folder = path.join(env.home, 'bench');
  mkdirSync(folder);
  const source = path.join(folder, 'long-sound.mp3');
  writeFileSync(source, randomBytes(megabytes * MIB));
  await inPage(app, PUT_LARGE_SOUND, source);
  await inPage(app, PUT_LARGE_LIBRARY);
  const processes = applicationProcesses(env.home);

  const anchors = [];
  const exports = [];
  const loads = [];
  const runs = [];
  const libraryExports = [];
  for (let round = 0; round < rounds; round += 1) {
    anchors.push(anchorRound(folder, source));
    const out = path.join(folder, `out-${round}`);
    mkdirSync(out);
    const exported = await measured(processes, () => inPage(app, EXPORT_IN_PAGE, out, ['benchBig']));
    if (exported.result.type !== 'success') throw new Error(exported.result.result);
    exports.push(exported);
    const bundle = exported.result.result.replace(/^导出完成：/, '');
    const loaded = await measured(processes, () => loadBundle(app, bundle));
    if (!loaded.result.startsWith('已载入')) throw new Error(loaded.result);
    loads.push(loaded);
    const run = await measured(processes, () => runImport(app));
    if (!run.result.startsWith('导入完成')) throw new Error(run.result);
    runs.push(run);
    const libraryOut = path.join(folder, `library-${round}`);
    mkdirSync(libraryOut);
    const library = await measured(processes, () => inPage(app, EXPORT_IN_PAGE, libraryOut, Array.from({ length: 20 }, (_, c) => `benchLib${c}`)));
    libraryExports.push(library);
    if (round === 0) {
      console.log(`bundle bench: one ${megabytes} MiB sound, bundle file ${(statSync(bundle).size / MIB).toFixed(1)} MiB, `
        + `${rounds} rounds, folder ${folder}, processes ${processes.map((p) => p.comm).join(', ')}`);
    }
  }

  // Medians by time; the memory printed is that round's.
  const byTime = (list) => list.find((m) => m.took === median(list.map((x) => x.took)));
  const anchorPack = median(anchors.map((a) => a.pack));
  const anchorUnpack = median(anchors.map((a) => a.unpack));
  console.log(`anchor: tar c | openssl enc + sync             ${ms(anchorPack)}`);
  console.log(`anchor: openssl enc -d | tar x + sync          ${ms(anchorUnpack)}`);
  report('export (page flow and native writer)', byTime(exports), anchorPack);
  console.log(`${''.padEnd(46)} of which in the page (performance.now): ${ms(median(exports.map((m) => m.result.ms)))}`);
  const load = byTime(loads);
  const run = byTime(runs);
  report('import: load (read, parse, decrypt)', load);
  report('import: run (decode, save the media file)', run);
  const importTotal = median(loads.map((m, i) => m.took + runs[i].took));
  console.log(`import total                                   ${ms(importTotal)}  (${(importTotal / anchorUnpack).toFixed(1)} x the anchor)`);
  report('export of 20 x 126 cloud sounds (no audio)', byTime(libraryExports));
  console.log(`${''.padEnd(46)} bundle file ${(statSync(byTime(libraryExports).result.result.replace(/^导出完成：/, '')).size / MIB).toFixed(1)} MiB`);
  const savedFile = readFileSync(path.join(env.configDir, 'state.json'), 'utf8').match(/"filePath": "([^"]*长音频[^"]*)"/);
  if (savedFile) console.log(`last imported file: ${(statSync(savedFile[1]).size / MIB).toFixed(1)} MiB`);
} finally {
  await env.stop();
}
