// Bundle export and import in the real application, beside what the same
// work costs plain tools in the same run and folder:
// - export of one large sound (the native writer as the export flow calls
//   it) against `tar c | openssl enc` of the same file and a sync of the
//   output;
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

function wavFile(pcm) {
  const header = Buffer.alloc(44);
  header.write('RIFF', 0);
  header.writeUInt32LE(36 + pcm.length, 4);
  header.write('WAVEfmt ', 8);
  header.writeUInt32LE(16, 16);
  header.writeUInt16LE(1, 20);
  header.writeUInt16LE(2, 22);
  header.writeUInt32LE(44100, 24);
  header.writeUInt32LE(44100 * 4, 28);
  header.writeUInt16LE(4, 32);
  header.writeUInt16LE(16, 34);
  header.write('data', 36);
  header.writeUInt32LE(pcm.length, 40);
  return Buffer.concat([header, pcm]);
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

// The large sound's export: the native writer as the export flow calls it
// (the page's own work for one item is nothing beside it).
const EXPORT_LARGE_SOUND = `
  const [folder, sourcePath] = args;
  const manifest = { app: 'pellow_desk', format: 'pellow-bundle-manifest-v2', version: 2, includeShortcuts: true,
    entries: [{ id: 'benchBig', title: '测量', type: 'sound', count: 1, items: [{ name: '长音频', src: '长音频.wav', type: 'sound',
      sourceKind: 'local', local: { attachmentId: 'big', kind: 'sound', originalFileName: 'long-sound.wav' } }] }] };
  const started = performance.now();
  const answer = await window.deskHost.invoke('save_share_bundle_package', { request: { directory: folder, fileName: 'bench',
    manifestJson: JSON.stringify(manifest),
    attachments: [{ id: 'big', kind: 'sound', sourcePath, fileName: 'long-sound.wav', mimeType: 'audio/wav' }] } });
  return { ms: performance.now() - started, result: '导出完成：' + answer.filePath, type: 'success' };`;

// The page's own share of the import run: the attachment's data read from
// the loaded bundle file and decoded into a blob, without the media save.
const DECODE_IN_PAGE = `
  const { attachmentDataBlob } = await import('./js/share/attachmentData.js');
  const started = performance.now();
  const blob = await attachmentDataBlob(share.shareState.importAttachments.big.data, 'audio/wav');
  return { ms: performance.now() - started, size: blob.size, nativeDecoder: typeof Uint8Array.fromBase64 === 'function' };`;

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
  // The import run saves through saveMediaAsset, whichever road it takes.
  await app.manage().setTimeouts({ script: 600000 });
  await waitFor(() => inPage(app, 'return store.storeRuntime.ready;'), 'the store to load');
  await app.findElement({ css: '[data-route="sounds-share"]' }).click();
  const folder = path.join(env.home, 'bench');
  mkdirSync(folder);
  // A real sound (noise as 16-bit stereo PCM), which the board may probe.
  const source = path.join(folder, 'long-sound.wav');
  writeFileSync(source, wavFile(randomBytes(megabytes * MIB - 44)));
  await inPage(app, PUT_LARGE_LIBRARY);
  const processes = applicationProcesses(env.home);

  const anchors = [];
  const exports = [];
  const loads = [];
  const runs = [];
  const decodes = [];
  const libraryExports = [];
  for (let round = 0; round < rounds; round += 1) {
    anchors.push(anchorRound(folder, source));
    const out = path.join(folder, `out-${round}`);
    mkdirSync(out);
    const exported = await measured(processes, () => inPage(app, EXPORT_LARGE_SOUND, out, source));
    if (exported.result.type !== 'success') throw new Error(exported.result.result);
    exports.push(exported);
    const bundle = exported.result.result.replace(/^导出完成：/, '');
    const loaded = await measured(processes, () => loadBundle(app, bundle));
    if (!loaded.result.startsWith('已载入')) throw new Error(loaded.result);
    loads.push(loaded);
    decodes.push(await measured(processes, () => inPage(app, DECODE_IN_PAGE)));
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
  report('export (native writer called from the page)', byTime(exports), anchorPack);
  console.log(`${''.padEnd(46)} of which in the page (performance.now): ${ms(median(exports.map((m) => m.result.ms)))}`);
  const load = byTime(loads);
  const run = byTime(runs);
  report('import: load (read, parse, decrypt)', load);
  report('import: decode into a blob (page, no save)', byTime(decodes));
  console.log(`${''.padEnd(46)} the web view's own Base64 decoder: ${decodes[0].result.nativeDecoder ? 'yes' : 'no'}`);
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
