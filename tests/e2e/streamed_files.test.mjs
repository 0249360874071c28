// Local files played from the loopback media server, in real WebKit, heard
// on a recorded null sink: by default only long files stream; the later
// checks stream every file.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { setTimeout as delay } from 'node:timers/promises';
import { startEnvironment, invoke } from './lib/app.mjs';
import * as rig from '../../bench/playback-page/audioRig.mjs';
import { dominant, secondsOf, windowsOf, lastsAbout, lastsAtLeast } from './lib/toneSequence.mjs';

let pulse;
let env;
let app;
let tone;
let longTone;

before(async () => {
  pulse = await rig.startPulse();
  env = await startEnvironment({ env: pulse.env });
  app = await env.launch();
  const dir = rig.makeTempDir('pellow-streamed-');
  const save = async (name, made) => {
    const answer = await invoke(app, 'save_media_asset', { request: { kind: 'sound', filename: name, bytes: rig.fileBytes(made) } });
    assert.equal(answer.ok, true, answer.error);
    return answer.value.filePath;
  };
  tone = await save('tone.wav', rig.makeTone(path.join(dir, 'tone.wav'), { frequency: 600, seconds: 0.8, amplitude: 0.3 }));
  // About 1 MB: above the size from which files stream.
  longTone = await save('long.wav', rig.makeTone(path.join(dir, 'long.wav'), { frequency: 500, seconds: 12, amplitude: 0.3 }));
});

function streamFrom(bytes) {
  return app.executeAsyncScript(
    'const done = arguments[1]; import("./js/playback/streamedFiles.js").then((m) => { m.streamingRule.minBytes = arguments[0]; done(true); });',
    bytes,
  );
}

after(async () => {
  await env?.stop();
  await pulse?.stop();
});

// Plays the file as a slot of the library while the sink is recorded; the
// player's answer must come (a start never hangs) and the element's source
// is reported.
async function playRecorded(filePath, { seconds = 1.6 } = {}) {
  const recorder = rig.startRecording(pulse);
  await recorder.started;
  await delay(150);
  const answer = await app.executeAsyncScript(
    `const done = arguments[arguments.length - 1]; const filePath = arguments[0];
     Promise.all([import('./js/playback/soundEngine.js'), import('./js/playback/mediaElements.js'), import('./js/store/library.js'),
       import('./js/playback/playbackState.js')])
       .then(async ([engine, media, library, playback]) => {
         const lists = library.soundsByCategory;
         const first = lists[Object.keys(lists)[0]];
         const slot = { index: 93000 + Math.floor(Math.random() * 1000), name: 'fixture', range: false, filePath };
         first[0] = slot;
         await engine.playSoundEntity(slot, { forceRestart: true });
         return { src: media.soundAudio.getAttribute('src'), playing: !media.soundAudio.paused, error: playback.soundState.playbackError };
       })
       .then((value) => done({ ok: true, value }), (error) => done({ ok: false, error: String(error && error.stack || error) }));`,
    filePath,
  );
  assert.equal(answer.ok, true, answer.error);
  await delay(seconds * 1000);
  await app.executeAsyncScript('const done = arguments[0]; import("./js/playback/soundEngine.js").then((e) => { e.stopCurrentSound(); done(true); });');
  return { recording: await recorder.stop(), value: answer.value };
}

test('by default a long file streams and a short one is read into memory', async () => {
  const long = await playRecorded(longTone);
  assert.match(long.value.src, /^http:\/\/127\.0\.0\.1:\d+\/[0-9a-f]{32}\//);
  assert.deepEqual([long.value.playing, long.value.error], [true, '']);
  assert.ok(lastsAtLeast(windowsOf(dominant(long.recording, [500]), 500), 1.2), 'the long file is heard');
  const short = await playRecorded(tone);
  assert.match(short.value.src, /^data:audio\/wav;base64,/);
  assert.ok(lastsAbout(windowsOf(dominant(short.recording, [600]), 600), 0.8, 0.11), 'the short file is heard whole');
});

test('a local file plays from the loopback server', async () => {
  await streamFrom(0);
  const { recording, value } = await playRecorded(tone);
  assert.match(value.src, /^http:\/\/127\.0\.0\.1:\d+\/[0-9a-f]{32}\//);
  assert.deepEqual([value.playing, value.error], [true, '']);
  const sequence = dominant(recording, [600]);
  assert.ok(lastsAbout(windowsOf(sequence, 600), 0.8, 0.11), `heard ${secondsOf(sequence, 600)} s of the 0.8 s tone`);
});

test('a streamed sound stopped early starts again when played again', async () => {
  await streamFrom(0);
  // Played, stopped after 0.3 s, then played again from the loaded source:
  // the second start must answer and be heard whole.
  await playRecorded(tone, { seconds: 0.3 });
  const { recording, value } = await playRecorded(tone);
  assert.deepEqual([value.playing, value.error], [true, '']);
  const sequence = dominant(recording, [600]);
  assert.ok(lastsAbout(windowsOf(sequence, 600), 0.8, 0.11), `heard ${secondsOf(sequence, 600)} s of the 0.8 s tone`);
});

test('the loopback server keeps to its secret and the allowed folders', async () => {
  const address = await app.executeScript('return window.deskHost.mediaFileSrc(arguments[0])', tone);
  assert.match(address, /^http:\/\/127\.0\.0\.1:\d+\/[0-9a-f]{32}\//);
  const bytes = rig.fileBytes(tone);
  const part = await fetch(address, { headers: { Range: 'bytes=4-11' } });
  assert.equal(part.status, 206);
  assert.deepEqual([...new Uint8Array(await part.arrayBuffer())], bytes.slice(4, 12));
  const base = address.slice(0, address.indexOf('/', 'http://'.length) + 34);
  const wrongSecret = address.replace(/\/[0-9a-f]{32}\//, `/${'0'.repeat(32)}/`);
  assert.equal((await fetch(wrongSecret)).status, 404);
  assert.equal((await fetch(`${base}${encodeURIComponent('/etc/passwd')}`)).status, 403);
});

test('a file outside the allowed folders still plays once, read through the bridge', async () => {
  await streamFrom(0);
  const outside = rig.makeTone(path.join(rig.makeTempDir('pellow-outside-'), 'outside.wav'), { frequency: 700, seconds: 0.8, amplitude: 0.3 });
  // The refused stream and the read through the bridge come first: listen long enough for the whole tone.
  const { recording, value } = await playRecorded(outside, { seconds: 2.5 });
  assert.match(value.src, /^blob:/);
  assert.deepEqual([value.playing, value.error], [true, '']);
  const sequence = dominant(recording, [700]);
  assert.ok(lastsAbout(windowsOf(sequence, 700), 0.8, 0.11), `heard ${secondsOf(sequence, 700)} s of the 0.8 s tone`);
});
