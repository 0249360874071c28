// Media files saved by the real application: a file chosen in the
// application's own chooser is copied by path (no upload) and plays; a 5 MB
// MP3 given to the file input goes up through the loopback upload, is stored
// byte for byte and plays; a native command sent meanwhile is answered while
// a 100 MB save is still running; dropped paths and a chosen folder are
// copied by the native side.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { readFileSync, statSync, existsSync, readdirSync, mkdirSync, writeFileSync } from 'node:fs';
import { startEnvironment, waitFor, delay } from './lib/app.mjs';
import { chooseInChooser, cancelChooser } from './lib/fileChooser.mjs';
import * as rig from '../../bench/playback-page/audioRig.mjs';

let pulse;
let env;
let app;
let dir;

const FREQUENCY = 800;

async function inPage(code, ...args) {
  const answer = await app.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    const args = Array.prototype.slice.call(arguments, 0, -1);
    Promise.all([import('./js/store/index.js'), import('./js/store/mediaAssets.js'), import('./js/shell/routing.js')])
      .then(async ([store, media, routing]) => {
        ${code}
      })
      .then((value) => done({ ok: true, value }), (error) => done({ ok: false, error: String((error && error.stack) || error) }));`, ...args);
  if (!answer.ok) throw new Error(answer.error);
  return answer.value;
}

const card = (index) => app.findElement({ css: `#sounds-grid .sound[data-sound-index="${index}"]` });

async function openImport(index) {
  await app.actions({ async: true }).move({ origin: card(index) }).perform();
  await card(index).findElement({ css: '[data-action="import"]' }).click();
}

async function playAndHear(index, name, frequency) {
  const recorder = rig.startRecording(pulse);
  await recorder.started;
  await card(index).click();
  await waitFor(async () => (await app.executeScript('return document.querySelector("#playing-tag").textContent')) === name, 'the sound to play');
  await delay(1500);
  const recording = await recorder.stop();
  await app.executeAsyncScript('const done = arguments[0]; import("./js/playback/soundEngine.js").then((m) => { m.stopCurrentSound(); done(); });');
  return Math.max(0, ...rig.analyse(recording, { windowMs: 50, frequencies: [frequency] }).map((w) => w.tones[frequency]));
}

// Every upload the page starts, counted where it starts.
async function countUploads() {
  await app.executeScript(`
    window.__uploads = 0;
    const open = XMLHttpRequest.prototype.open;
    XMLHttpRequest.prototype.open = function (method, ...rest) {
      if (String(method).toUpperCase() === 'PUT') window.__uploads += 1;
      return open.call(this, method, ...rest);
    };`);
}

before(async () => {
  pulse = await rig.startPulse();
  env = await startEnvironment({ env: pulse.env });
  dir = rig.makeTempDir('pellow-upload-fixtures-');
  app = await env.launch();
  await waitFor(() => inPage('return store.storeRuntime.ready;'), 'the store to load');
  await waitFor(() => app.executeScript('return document.querySelectorAll("#sounds-grid .sound").length > 0'), 'the board to be drawn');
});

after(async () => {
  await env?.stop();
  await pulse?.stop();
});

test('a file chosen in the application\'s chooser is copied by path into the slot and plays', async () => {
  const file = rig.makeTone(path.join(dir, 'chosen tone.wav'), { frequency: 700, seconds: 3, amplitude: 0.3 });
  const index = await inPage('const slot = store.soundsByCategory.host.find((s) => !s.name); return slot.index;');
  await countUploads();
  await openImport(index);
  await chooseInChooser(env, '选择音效文件', file);
  await waitFor(async () => (await inPage('return store.getSoundByIndex(args[0]).mediaPath;', index)) !== '', 'the import to end', 60000);
  const slot = await inPage('const s = store.getSoundByIndex(args[0]); return { name: s.name, src: s.src, label: s.sourceLabel, mediaPath: s.mediaPath, filePath: s.filePath };', index);
  assert.deepEqual([slot.name, slot.src, slot.label], ['chosen tone', 'chosen tone.wav', '本地导入']);
  assert.match(slot.mediaPath, /^sounds\/\d{13}-chosen tone\.wav$/);
  assert.ok(readFileSync(slot.filePath).equals(readFileSync(file)), 'the stored file is the chosen file');
  assert.equal(await app.executeScript('return window.__uploads'), 0, 'no bytes went up from the page');
  assert.equal(await inPage('return (await import("./js/board/index.js")).boardState.importTargetIndex;'), null);
  const level = await playAndHear(index, 'chosen tone', 700);
  assert.ok(level > 0.1, `the chosen 700 Hz tone was heard at ${level.toFixed(3)}`);
});

test('a 5 MB MP3 imported into a slot is stored byte for byte and plays', async () => {
  // 320 s at 128 kbit/s: about 5 MB.
  const file = rig.makeTone(path.join(dir, '长音效.mp3'), { frequency: FREQUENCY, seconds: 320, amplitude: 0.3 });
  assert.ok(statSync(file).size > 4.8e6, `fixture of ${statSync(file).size} bytes`);
  const index = await inPage('const slot = store.soundsByCategory.host.find((s) => !s.name); return slot.index;');
  await app.executeScript('window.__errors = []; const e = console.error; console.error = (...a) => { window.__errors.push(a.map((x) => (x && x.stack) || String(x)).join(" ")); e(...a); };');
  await openImport(index);
  // The chooser is closed; the page's file input takes the file instead.
  await cancelChooser(env, '选择音效文件');
  await app.findElement({ id: 'sound-file-input' }).sendKeys(file);
  await waitFor(async () => (await inPage('return store.getSoundByIndex(args[0]).mediaPath;', index)) !== '', 'the import to end', 60000);
  const slot = await inPage('const s = store.getSoundByIndex(args[0]); return { name: s.name, mediaPath: s.mediaPath, filePath: s.filePath };', index);
  assert.equal(slot.name, '长音效');
  assert.match(slot.mediaPath, /^sounds\/\d{13}-长音效\.mp3$/, JSON.stringify(await app.executeScript('return window.__errors')));
  assert.ok(readFileSync(slot.filePath).equals(readFileSync(file)), 'the stored file is the chosen file');

  const level = await playAndHear(index, '长音效', FREQUENCY);
  assert.ok(level > 0.1, `the imported ${FREQUENCY} Hz tone was heard at ${level.toFixed(3)}`);
});

test('a native command is answered while a 100 MB save is still running', async () => {
  const outcome = await inPage(`
    const size = 100 * 1024 * 1024;
    const blob = new Blob([new Uint8Array(size).fill(7)]);
    const started = performance.now();
    let saving = true;
    const saving$ = media.saveMediaAsset('sound', blob, 'big.bin').finally(() => { saving = false; });
    const waits = [];
    let answeredDuringSave = 0;
    while (saving) {
      const sent = performance.now();
      await window.deskHost.invoke('get_app_version', {});
      if (saving) answeredDuringSave += 1;
      waits.push(performance.now() - sent);
      await new Promise((resolve) => setTimeout(resolve, 5));
    }
    const saved = await saving$;
    return { saved, answeredDuringSave, longestWait: Math.max(0, ...waits), saveMs: performance.now() - started };`);
  assert.ok(outcome.saved && outcome.saved.filePath, JSON.stringify(outcome));
  assert.equal(statSync(outcome.saved.filePath).size, 100 * 1024 * 1024);
  // The old road held the page and the native main thread for the whole save.
  assert.ok(outcome.answeredDuringSave >= 3, `answers during the save: ${JSON.stringify(outcome)}`);
  console.log(`100 MB save ${outcome.saveMs.toFixed(0)} ms, longest get_app_version wait ${outcome.longestWait.toFixed(1)} ms`);
});

test('a path dropped on the music page is copied by the native side', async () => {
  const file = rig.makeTone(path.join(dir, 'drop tone.wav'), { frequency: 600, seconds: 2, amplitude: 0.3 });
  await inPage('routing.setRoute("bg-music");');
  const names = await inPage(`
    const bgm = await import('./js/bgm/index.js');
    await bgm.addBgmPaths([args[0]], 'native-drop');
    return bgm.bgmState.playlist.map((track) => [track.name, track.mediaPath, track.filePath]);`, file);
  const [name, mediaPath, filePath] = names[0];
  assert.equal(name, 'drop tone');
  assert.match(mediaPath, /^bgm\/\d{13}-drop tone\.wav$/);
  assert.ok(readFileSync(filePath).equals(readFileSync(file)));
  const leftovers = readdirSync(path.join(env.configDir, 'media', 'bgm')).filter((entry) => entry.startsWith('.'));
  assert.deepEqual(leftovers, []);
  assert.ok(existsSync(file), 'the dropped file stays where it was');
});

test('a folder chosen on the music page is imported by path, its sub-folders too', async () => {
  const folder = path.join(dir, 'Mix');
  mkdirSync(path.join(folder, 'sub'), { recursive: true });
  const inner = rig.makeTone(path.join(folder, 'sub', 'x.wav'), { frequency: 500, seconds: 1, amplitude: 0.3 });
  rig.makeTone(path.join(folder, 'a.wav'), { frequency: 550, seconds: 1, amplitude: 0.3 });
  writeFileSync(path.join(folder, 'notes.txt'), 'not audio');
  await inPage('routing.setRoute("bg-music");');
  await countUploads();
  const before = await inPage('return (await import("./js/bgm/index.js")).bgmState.playlist.length;');
  await app.findElement({ id: 'bgm-import-folder' }).click();
  await chooseInChooser(env, '选择背景音乐文件夹', folder);
  await waitFor(async () => (await inPage('return (await import("./js/bgm/index.js")).bgmState.playlist.length;')) === before + 2, 'two tracks');
  const tracks = await inPage('return (await import("./js/bgm/index.js")).bgmState.playlist.slice(0, 2).map((t) => [t.name, t.src, t.filePath]);');
  assert.deepEqual(tracks.map(([name, src]) => [name, src]), [['a', 'Mix/a.wav'], ['x', 'Mix/sub/x.wav']]);
  assert.ok(readFileSync(tracks[1][2]).equals(readFileSync(inner)));
  assert.equal(await app.executeScript('return window.__uploads'), 0, 'no bytes went up from the page');
});
