// The sound player against what a desktop's sound server does by itself, in
// real WebKit with a private PulseAudio (with the stream-restore module a
// desktop has) recorded at its null sink: new streams brought up at the
// volume the last one had, and the server killed and started again under the
// running application (as a crash, `pulseaudio -k` or a headset change does).
// The volumes again on PipeWire's PulseAudio service with its session manager,
// which remembers a volume too.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { setTimeout as delay } from 'node:timers/promises';
import { startEnvironment, invoke, waitFor } from './lib/app.mjs';
import { startCpuHog } from './lib/cpuHog.mjs';
import * as rig from '../../bench/playback-page/audioRig.mjs';

const TONE_HZ = 1000;
const OTHER_HZ = 1500;
const MUSIC_HZ = 300;
// The first moments of the long file, to hear that it starts at its start.
const START_HZ = 700;
// Presses of a long file per round.
const LONG_FILE_PRESSES = 6;
// The second part of the sectioned music, heard only from where it begins.
const LATER_HZ = 450;
const LATER_FROM_S = 10;
let pulse;
let env;
let app;
const files = {};

async function saveFixture(name, file) {
  const answer = await invoke(app, 'save_media_asset', { request: { kind: 'sound', filename: name, bytes: rig.fileBytes(file) } });
  assert.equal(answer.ok, true, answer.error);
  return answer.value.filePath;
}

// The application on a fresh server, with the fixtures and the page's hooks.
async function startOn(startServer) {
  pulse = await startServer();
  env = await startEnvironment({ env: pulse.env });
  app = await env.launch();
  const dir = rig.makeTempDir('pellow-server-fixtures-');
  files.tone = await saveFixture('tone.wav', rig.makeTone(path.join(dir, 'tone.wav'), { frequency: TONE_HZ, seconds: 1.5, amplitude: 0.2 }));
  // The tone again, in a file of its own: a press of it takes a new element.
  files.fresh = await saveFixture('fresh.wav', rig.makeTone(path.join(dir, 'fresh.wav'), { frequency: TONE_HZ, seconds: 1.5, amplitude: 0.2 }));
  files.other = await saveFixture('other.wav', rig.makeTone(path.join(dir, 'other.wav'), { frequency: OTHER_HZ, seconds: 1.5, amplitude: 0.2 }));
  // Long enough to be streamed from the media server; its first 0.3 s are a
  // tone of their own. Saved under several names, as a board holds several
  // long files: each is read afresh where it is not streamed.
  const large = rig.makeSegmentsWav(path.join(dir, 'large.wav'), [
    { frequency: START_HZ, seconds: 0.3, amplitude: 0.2 },
    { frequency: OTHER_HZ, seconds: 10, amplitude: 0.2 },
  ]);
  files.large = [];
  for (let k = 0; k < LONG_FILE_PRESSES * 2; k += 1) files.large.push(await saveFixture(`large${k}.wav`, large));
  files.music = await saveFixture('music.ogg', rig.makeTone(path.join(dir, 'music.ogg'), { frequency: MUSIC_HZ, seconds: 30, amplitude: 0.2 }));
  const sectioned = rig.makeSegmentsWav(path.join(dir, 'sectioned.wav'), [
    { frequency: MUSIC_HZ, seconds: LATER_FROM_S, amplitude: 0.2 },
    { frequency: LATER_HZ, seconds: 30, amplitude: 0.2 },
  ]);
  files.sectioned = await saveFixture('sectioned.ogg', rig.convert(sectioned, path.join(dir, 'sectioned.ogg')));
  await app.executeAsyncScript(`
    const done = arguments[0];
    Promise.all([import('./js/playback/soundEngine.js'), import('./js/playback/playbackState.js'), import('./js/playback/mediaElements.js'),
      import('./js/store/library.js'), import('./js/bgm/index.js'), import('./js/shell/state.js')])
      .then(([engine, playback, media, library, bgm, shell]) => {
        let next = 95000;
        window.__sv = { engine, playback, media, bgm, shell };
        // volume null: the item follows the master volume; fields: more of
        // the item's own.
        window.__sv.play = (filePath, volume = '100', fields = {}) => {
          const lists = library.soundsByCategory;
          const first = lists[Object.keys(lists)[0]];
          const own = volume === null ? { mystyle_vol_use: false } : { mystyle_vol_use: true, mystyle_vol: volume };
          first[0] = { index: next++, name: 'fixture', range: false, filePath, ...own, ...fields };
          return engine.playSoundEntity(first[0]);
        };
        done(true);
      }, (error) => done(String(error)));`);
}

async function stopAll() {
  await env?.stop();
  await pulse?.stop();
  env = null;
  pulse = null;
}

async function inPage(body, args = null) {
  const answer = await app.executeAsyncScript(
    `const done = arguments[arguments.length - 1]; const args = arguments[0]; const sv = window.__sv;
     (async () => { ${body} })().then((value) => done({ ok: true, value }), (error) => done({ ok: false, error: String(error && error.stack || error) }));`,
    args,
  );
  assert.equal(answer.ok, true, answer.error);
  return answer.value;
}

// Seconds in which the tone stands clearly above silence.
function secondsOfTone(recording, frequency) {
  return rig.analyse(recording, { windowMs: 50, frequencies: [frequency] }).filter((w) => w.tones[frequency] > 0.05).length * 0.05;
}

function meanLevel(recording, frequency) {
  const levels = rig.analyse(recording, { windowMs: 100, frequencies: [frequency] }).map((w) => w.tones[frequency]).filter((a) => a > 0.02);
  const steady = levels.slice(2, -2);
  return steady.reduce((sum, a) => sum + a, 0) / Math.max(1, steady.length);
}

async function record(during, seconds) {
  const recorder = rig.startRecording(pulse);
  await recorder.started;
  await delay(150);
  const value = await during();
  await delay(seconds * 1000);
  await inPage('sv.engine.stopCurrentSound();');
  return { recording: await recorder.stop(), value };
}

// The server brings a new stream of the application up at the volume it
// remembers for it (the last element's, the master's 50 % here): a gain
// stage's, an element's; PulseAudio when the stream comes without a volume,
// PipeWire's session manager whatever volume it came with.
async function ownVolumeAfterMasterVolume() {
  // The file's tone at full level, as a fresh item at its own 100 % plays it.
  const own = () => record(() => inPage('await sv.play(args.tone, "100");', files), 1.8);
  const full = meanLevel((await own()).recording, TONE_HZ);
  assert.ok(full > 0.1, `full level ${full}`);
  await inPage('sv.shell.state.volume = 50;');
  const { recording: atMaster } = await record(() => inPage('await sv.play(args.tone, null);', files), 1.8);
  assert.ok(Math.abs(meanLevel(atMaster, TONE_HZ) / full - 0.5) < 0.03, `the master's 50 %: ${meanLevel(atMaster, TONE_HZ) / full}`);
  // Each case answers the moment the item at its own 100 % is pressed.
  const ownPress = 'const at = Date.now(); await sv.play(args.tone, "100"); return at;';
  const cases = {
    // A media element's stream made after it (before any gain stage).
    'on a new element': `await sv.play(args.tone, null); await new Promise((r) => setTimeout(r, 1700));
      const at = Date.now(); await sv.play(args.fresh, "100"); return at;`,
    // The stage's audio context brings up its stream only now.
    'behind a gain stage built after it': `await sv.play(args.tone, null); await new Promise((r) => setTimeout(r, 1700));
      await sv.play(args.other, "250"); await new Promise((r) => setTimeout(r, 300)); sv.engine.stopCurrentSound(); ${ownPress}`,
    'after it ended': `await sv.play(args.tone, null); await new Promise((r) => setTimeout(r, 1700)); ${ownPress}`,
    'behind the gain stage': `await sv.play(args.other, "250"); await new Promise((r) => setTimeout(r, 300)); sv.engine.stopCurrentSound();
      await sv.play(args.tone, null); await new Promise((r) => setTimeout(r, 1700)); ${ownPress}`,
  };
  const failures = [];
  for (const [name, script] of Object.entries(cases)) {
    const { recording, value: pressedAt } = await record(() => inPage(script, files), 2);
    // The steady part of what sounds from 0.2 s after the press on.
    const from = rig.secondsAt(recording, pressedAt) + 0.2;
    const sounding = rig.analyse(recording, { windowMs: 100, frequencies: [TONE_HZ] }).filter((w) => w.t >= from).map((w) => w.tones[TONE_HZ]).filter((a) => a > 0.02);
    const steady = sounding.slice(1, -2);
    const level = steady.reduce((sum, a) => sum + a, 0) / Math.max(1, steady.length);
    if (steady.length < 8 || Math.abs(level / full - 1) >= 0.05) failures.push(`${name}: ${level / full} over ${steady.length} windows`);
  }
  assert.deepEqual(failures, [], 'own 100 % against the full level');
}

// What is wrong with one press of the long file, '' when nothing: it sounds,
// from its very start (its own first 0.3 s first), with no error, streamed
// as in a fresh start.
function longFileFault(recording, onset, page) {
  if (onset === null) return `silent, error ${JSON.stringify(page.error)}`;
  const windows = rig.analyse(recording, { windowMs: 50, frequencies: [START_HZ, OTHER_HZ] }).filter((w) => w.t >= onset - 0.025);
  const first = windows.find((w) => w.tones[START_HZ] > 0.05 || w.tones[OTHER_HZ] > 0.05);
  const startHeard = windows.filter((w) => w.tones[START_HZ] > 0.05).length * 0.05;
  const restHeard = secondsOfTone(recording, OTHER_HZ);
  const streamed = /^http:\/\/127\.0\.0\.1:/.test(page.src ?? '');
  if (page.error === '' && streamed && first && first.tones[START_HZ] > first.tones[OTHER_HZ] && startHeard >= 0.2 && restHeard >= 0.8) return '';
  return `error ${JSON.stringify(page.error)}, source ${String(page.src).slice(0, 30)}, start heard ${startHeard.toFixed(2)} s, rest ${restHeard.toFixed(2)} s`;
}

// A sound above 100 % builds the gain stage; the sounds after it at or below
// 100 % take the road of a fresh start: a long file streams, is heard at
// once from its very start, and nothing fails, on a quiet machine and with
// every core busy. The next sound above 100 % plays on the stage again.
// (At another speed the loud sound is never played decoded, which needs no
// stage.)
async function longFileStartsEveryTime(t) {
  const loudPress = 'await sv.play(args.tone, "250", { mystyle_speed_use: true, mystyle_speed: "1.2" });';
  await inPage(`${loudPress} await new Promise((r) => setTimeout(r, 500)); sv.engine.stopCurrentSound();`, files);
  assert.equal(await inPage('window.__stageElement = sv.playback.soundRuntime.stageAudio; return Boolean(sv.playback.soundRuntime.gainNode);'), true);
  const failures = [];
  for (const busy of [false, true]) {
    const hog = busy ? startCpuHog() : null;
    const delays = [];
    try {
      await delay(500);
      if (hog) assert.equal(hog.runs(), true, 'the CPU hog runs');
      for (let k = 0; k < LONG_FILE_PRESSES; k += 1) {
        const file = files.large[(busy ? LONG_FILE_PRESSES : 0) + k];
        const { recording, value: pressedAt } = await record(async () => {
          const at = Date.now();
          await inPage('await sv.play(args);', file);
          return at;
        }, 1.5);
        const page = await inPage('return { error: sv.playback.soundState.playbackError, src: sv.media.soundAudio.getAttribute("src") };');
        const onset = rig.firstSoundAt(recording, 0.02);
        if (onset !== null) delays.push(Math.round(rig.wallMsAt(recording, onset) - pressedAt));
        const fault = longFileFault(recording, onset, page);
        if (fault) failures.push(`${busy ? 'busy' : 'quiet'} start ${k + 1}: ${fault}`);
      }
    } finally {
      await hog?.stop();
    }
    t.diagnostic(`press to heard after a sound above 100 %, ${busy ? 'every core busy' : 'quiet'}: ${delays.join(', ')} ms`);
  }
  assert.deepEqual(failures, []);
  // Above 100 % again: on the stage's own element, through its gain.
  const { recording: loud } = await record(() => inPage(loudPress, files), 1.6);
  assert.ok(secondsOfTone(loud, TONE_HZ) > 1.0, `250 % is heard: ${secondsOfTone(loud, TONE_HZ)} s`);
  assert.equal(await inPage('return sv.media.soundAudio === window.__stageElement;'), true);
}

const playerState = () => inPage('const s = sv.playback.soundState; return { error: s.playbackError, playing: s.isPlaying };');

const musicState = () => inPage('const s = sv.bgm.bgmState; return { error: s.playbackError, playing: s.isPlaying };');

describe('on PulseAudio with its stream-restore module', () => {
  before(() => startOn(() => rig.startPulse({ modules: ['module-stream-restore'] })));
  after(stopAll);

  test('an item at its own volume plays at that volume after a sound at the master volume', ownVolumeAfterMasterVolume);

  test('after a sound above 100 % a long file starts every time, heard from its start, with no error', longFileStartsEveryTime);

  test('after the sound server restarts the next presses play, on every road, and nothing is blamed on a file', async (t) => {
    // Before: the gain stage, the decoded sounds' context (a press over a
    // playing sound) and the music are all made on the old server.
    const { recording: first } = await record(async () => {
      await inPage('await sv.play(args.tone, "250"); await new Promise((r) => setTimeout(r, 300)); await sv.play(args.other);', files);
    }, 1);
    assert.ok(secondsOfTone(first, OTHER_HZ) > 0.6, 'the press over a playing sound was heard before the restart');
    const level = meanLevel(first, TONE_HZ);
    await inPage('const track = sv.bgm.createBgmTrack("music", { filePath: args.music }); sv.bgm.bgmState.playlist.push(track); await sv.bgm.syncBgmCurrent(track, true);', files);
    await inPage('window.__oldElement = sv.media.soundAudio; window.__oldStage = sv.playback.soundRuntime.audioContext;');

    let returnedAt = 0;
    await pulse.killAndRestart();
    returnedAt = Date.now();
    // The page hears of the return from the native side and renews its players.
    await waitFor(() => inPage('return sv.media.soundAudio !== window.__oldElement;'), 'the sound player renewed', 10000);

    const { recording: next, value: pressedAt } = await record(async () => {
      const at = Date.now();
      await inPage('await sv.play(args.tone);', files);
      return at;
    }, 2.5);
    assert.deepEqual(await playerState(), { error: '', playing: false });
    assert.ok(secondsOfTone(next, TONE_HZ) > 1.3, `the next press is heard: ${secondsOfTone(next, TONE_HZ)} s`);
    const onset = rig.analyse(next, { windowMs: 10, frequencies: [TONE_HZ] }).find((w) => w.tones[TONE_HZ] > 0.05).t;
    t.diagnostic(`server back to the next press heard: ${Math.round(rig.wallMsAt(next, onset) - returnedAt)} ms (press ${pressedAt - returnedAt} ms after the return)`);
    t.diagnostic(`press to heard: ${Math.round(rig.wallMsAt(next, onset) - pressedAt)} ms`);
    // The music that played when the server went away goes on.
    assert.ok(secondsOfTone(next, MUSIC_HZ) > 1.5, `the music goes on: ${secondsOfTone(next, MUSIC_HZ)} s`);
    assert.equal(await inPage('return sv.bgm.bgmState.playbackError;'), '', 'the music\'s file is not blamed');
    await inPage('sv.bgm.pauseBgmPlayback();');

    // Above 100 % on a new gain stage, and a press over it on a new context.
    const { recording: loud } = await record(async () => {
      await inPage('await sv.play(args.tone, "250");', files);
    }, 1.6);
    assert.ok(secondsOfTone(loud, TONE_HZ) > 1.3, `250 % after the restart is heard: ${secondsOfTone(loud, TONE_HZ)} s`);
    assert.equal(await inPage('return sv.playback.soundRuntime.audioContext !== window.__oldStage && sv.playback.soundRuntime.audioContext.state;'), 'running');
    t.diagnostic(`250 % after the restart against before it: ${(meanLevel(loud, TONE_HZ) / level).toFixed(2)}`);
    const { recording: over } = await record(async () => {
      await inPage('await sv.play(args.tone); await new Promise((r) => setTimeout(r, 300)); await sv.play(args.other);', files);
    }, 1.2);
    assert.ok(secondsOfTone(over, OTHER_HZ) > 0.6, 'a press over a playing sound is heard after the restart');

    // After the quiet time that lets the decoded sounds' context go, a press
    // still plays and the page answers.
    await delay(21000);
    const { recording: late } = await record(async () => {
      await inPage('await sv.play(args.other);', files);
    }, 1.6);
    assert.ok(secondsOfTone(late, OTHER_HZ) > 1.2, 'a press after a quiet while is heard');
    assert.deepEqual(await playerState(), { error: '', playing: false });
  });

  // Not mended yet: the page stops answering once the music starts again after
  // the return. Music playing behind its gain stage when the server is killed
  // leaves that stage's audio output stuck in this WebKit: closing or
  // suspending its context blocks the page for good, and while the context is
  // kept every audio context and media element made afterwards in the page
  // stays silent too (new contexts stay suspended, new elements fail to load).
  test.todo('after the sound server restarts, music above 100 % goes on from where it was heard, as loud as before', { timeout: 40000 }, async () => {
    // Its own gain stage is built on the old server; it plays the second part
    // of the file, so a start from the beginning would be heard as the first.
    await inPage(`const track = sv.bgm.createBgmTrack('loud music', { filePath: args.sectioned, mystyle_vol_use: true, mystyle_vol: '250' });
      sv.bgm.bgmState.playlist.push(track); await sv.bgm.syncBgmCurrent(track, true, { startAt: ${LATER_FROM_S + 1} });`, files);
    await waitFor(async () => (await musicState()).playing, 'the loud music plays', 10000);
    const { recording: before } = await record(() => delay(0), 1.5);
    assert.equal(await inPage('return Boolean(sv.playback.bgmRuntime.gainNode);'), true, 'the music plays through its own gain stage');
    const level = meanLevel(before, LATER_HZ);
    assert.ok(level > 0.3, `the music above 100 % before the restart: ${level}`);
    await inPage('window.__oldMusicStage = sv.playback.bgmRuntime.audioContext;');
    const heardBefore = await inPage('return sv.playback.bgmClock.heardTime();');

    await pulse.killAndRestart();
    await waitFor(async () => (await musicState()).playing, 'the music plays again after the restart', 10000);
    const heardAfter = await inPage('return sv.playback.bgmClock.heardTime();');
    assert.ok(heardAfter > heardBefore - 1 && heardAfter < heardBefore + 4, `goes on from ${heardBefore.toFixed(1)} s, not elsewhere: ${heardAfter.toFixed(1)} s`);

    const { recording: after } = await record(() => delay(0), 2.5);
    assert.ok(secondsOfTone(after, LATER_HZ) > 2, `the music is heard after the restart: ${secondsOfTone(after, LATER_HZ)} s`);
    assert.ok(secondsOfTone(after, MUSIC_HZ) < 0.2, `not from the beginning of the file: ${secondsOfTone(after, MUSIC_HZ)} s`);
    const ratio = meanLevel(after, LATER_HZ) / level;
    assert.ok(Math.abs(ratio - 1) < 0.15, `as loud as before the restart: ${ratio.toFixed(2)}`);
    assert.equal(await inPage('return sv.playback.bgmRuntime.audioContext !== window.__oldMusicStage && sv.playback.bgmRuntime.audioContext.state;'), 'running');
    assert.deepEqual(await musicState(), { error: '', playing: true }, 'nothing is blamed on the file');
    await inPage('sv.bgm.pauseBgmPlayback();');
  });
});

describe('on PipeWire\'s PulseAudio service', () => {
  before(() => startOn(() => rig.startPipeWirePulse()));
  after(stopAll);

  test('an item at its own volume plays at that volume after a sound at the master volume', ownVolumeAfterMasterVolume);
});
