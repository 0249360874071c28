// A press that replaces a playing sound, or any press of a sound decoded
// already, plays from a decoded sound on the running audio context; other
// starts and a sound at another speed play from media elements. A slow or
// failed decoding never holds a start back, the context is made while the
// page is idle, never inside a press, and it lets go of its stream after a
// quiet while.
import { test, beforeEach, afterEach, mock } from 'node:test';
import assert from 'node:assert/strict';
import { loadPlayback, slot, flush, FakeAudioContext } from './harness.mjs';
import { importUi } from '../helpers/pageDom.mjs';

// A file's first byte is its decoded length in seconds (see fakeMedia.mjs).
const FILES = {
  '/s/a.wav': [3, 1],
  '/s/b.wav': [2, 2],
  '/s/c.wav': [2, 3],
  '/s/d.wav': [2, 6],
  '/s/bad.wav': [0, 4],
  '/s/long.wav': [45, 5],
  '/s/e.wav': [2, 7],
};
const pb = await loadPlayback({ files: FILES, audioContext: true });
const { playback, soundState, soundRuntime, state, library } = pb;
const { DecodedSoundElement } = await importUi('playback/decodedSoundElement.js');
const decodedSounds = await importUi('playback/decodedSounds.js');
const { IDLE_FALLBACK_MS } = await importUi('playback/pageIdle.js');
const urlOf = (path) => `data:audio/wav;base64,${Buffer.from(FILES[path]).toString('base64')}`;

// The cut's end, where its buffer source is to stop.
const CUT_END = 2;

const slots = {
  a: slot(1, { filePath: '/s/a.wav' }),
  b: slot(2, { filePath: '/s/b.wav' }),
  c: slot(3, { filePath: '/s/c.wav' }),
  bad: slot(4, { filePath: '/s/bad.wav' }),
  long: slot(5, { filePath: '/s/long.wav' }),
  fast: slot(6, { filePath: '/s/b.wav', mystyle_speed_use: true, mystyle_speed: '1.5' }),
  cut: slot(7, { filePath: '/s/a.wav', range: [1, CUT_END] }),
  d: slot(9, { filePath: '/s/d.wav' }),
  loud: slot(8, { filePath: '/s/c.wav', mystyle_vol_use: true, mystyle_vol: '200' }),
  e: slot(10, { filePath: '/s/e.wav' }),
  loudLong: slot(11, { filePath: '/s/long.wav', mystyle_vol_use: true, mystyle_vol: '200' }),
};

// One mocked clock for the whole file: the players keep timers across
// tests, and clearing one made under an earlier mock would drop another.
mock.timers.enable({ apis: ['setTimeout', 'setInterval', 'Date'], now: 0 });

beforeEach(async () => {
  library.categories = { c: Object.values(slots) };
  Object.assign(state, { isLoop: false, soundPlaybackAction: 'stop', volume: 100, route: 'my-sounds' });
  playback.stopCurrentSound();
  await flush();
});

afterEach(() => {
  FakeAudioContext.decodeGate = null;
});

async function play(item) {
  await playback.playSoundEntity(item);
  await flush();
}

// Plays a, then presses the next sound over it.
async function replaceA(item) {
  await play(slots.a);
  await play(item);
}

const isDecoded = () => pb.soundAudio instanceof DecodedSoundElement;
const lastSource = () => pb.soundAudio.context.sources.at(-1);

// First: making the audio context holds the page for hundreds of
// milliseconds, which the first press would wait through.
test('the first press makes no audio context; the page makes it once idle', async () => {
  await play(slots.a);
  assert.equal(FakeAudioContext.instances.length, 0);
  assert.equal(soundState.isPlaying, true);
  mock.timers.tick(IDLE_FALLBACK_MS);
  assert.equal(FakeAudioContext.instances.length, 1);
  assert.equal(FakeAudioContext.instances[0].state, 'running');
  playback.stopCurrentSound();
});

// The idle timer is armed once per quiet period, by the context's making
// (the mocked timers of earlier tests are gone).
test('the context lets go of its stream after a quiet while and runs again at the next start', async () => {
  await replaceA(slots.b);
  const context = pb.soundAudio.context;
  playback.stopCurrentSound();
  mock.timers.tick(decodedSounds.CONTEXT_IDLE_MS - 100);
  assert.equal(context.state, 'running');
  mock.timers.tick(200);
  assert.equal(context.state, 'suspended');
  await play(slots.a);
  assert.equal(context.state, 'running');

  // A long sound from an element outlasts the quiet while; the press that
  // replaces it wakes the context and still plays decoded.
  mock.timers.tick(decodedSounds.CONTEXT_IDLE_MS * 2);
  assert.equal(context.state, 'suspended');
  await play(slots.b);
  assert.equal(pb.soundAudio instanceof DecodedSoundElement, true);
  assert.equal(context.state, 'running');
  playback.stopCurrentSound();
});

test('a press over a playing sound plays its decoded sound; from silence a decoded sound plays decoded, another an element', async () => {
  await play(slots.c);
  const element = pb.soundAudio;
  assert.equal(isDecoded(), false, 'from silence a sound not decoded does not wait for its decoding');
  await play(slots.a);
  assert.equal(isDecoded(), true);
  assert.equal(pb.soundAudio.getAttribute('src'), urlOf('/s/a.wav'));
  assert.deepEqual([soundState.isPlaying, soundState.currentId], [true, 1]);
  assert.deepEqual(lastSource().starts, [{ when: 0, offset: 0 }]);
  assert.equal(element.paused, true);
  // The same sound again stops it, whichever road it plays on.
  await play(slots.a);
  assert.deepEqual([soundState.isPlaying, lastSource().stopped], [false, true]);
  // Stopped, a press of the decoded sound plays it decoded: a new element's
  // stream would be heard later.
  await play(slots.a);
  assert.equal(isDecoded(), true);
  assert.deepEqual([soundState.isPlaying, soundState.currentId], [true, 1]);
  assert.deepEqual(lastSource().starts.at(-1), { when: 0, offset: 0 });
});

test('a decoded cut starts at its start, its buffer source ends it at its end, and the player finishes there', async () => {
  await replaceA(slots.cut);
  assert.equal(isDecoded(), true);
  const { offset, duration } = lastSource().starts.at(-1);
  assert.equal(offset, 1);
  assert.ok(Math.abs(offset + duration - CUT_END) < 1e-9, `played to ${offset + duration}`);
  mock.timers.tick(1200);
  await flush();
  assert.equal(soundState.currentId, 7, 'no page timer ends it before the graph does');
  lastSource().onended();
  await flush();
  assert.deepEqual([soundState.currentId, soundState.isPlaying], [null, false]);
});

test('the end of a decoded sound ends the player, and a loop repeats without one', async () => {
  await replaceA(slots.b);
  mock.timers.tick(2000);
  lastSource().onended();
  await flush();
  assert.deepEqual([soundState.currentId, soundState.isPlaying], [null, false]);

  state.isLoop = true;
  await replaceA(slots.b);
  assert.equal(lastSource().loop, true);
  mock.timers.tick(5000);
  await flush();
  assert.deepEqual([soundState.currentId, soundState.isPlaying], [2, true]);
});

test('a decoded sound paused and resumed goes on where it stood', async () => {
  state.soundPlaybackAction = 'pause';
  await replaceA(slots.b);
  mock.timers.tick(700);
  await play(slots.b);
  assert.equal(soundState.isPlaying, false);
  await play(slots.b);
  assert.equal(soundState.isPlaying, true);
  assert.ok(Math.abs(lastSource().starts.at(-1).offset - 0.7) < 0.001);
});

const elementRoads = [
  ['at another speed, which would change its pitch', slots.fast],
  ['that cannot be decoded', slots.bad],
  ['too long to keep decoded', slots.long],
];

for (const [what, item] of elementRoads) {
  test(`a sound ${what} plays from an element over a playing sound`, async () => {
    await replaceA(item);
    assert.equal(isDecoded(), false);
    assert.deepEqual([soundState.isPlaying, soundState.currentId], [true, item.index]);
  });
}

test('a decoding that takes long leaves the press to an element and serves the next one', async () => {
  let open;
  FakeAudioContext.decodeGate = new Promise((resolve) => {
    open = resolve;
  });
  await play(slots.a);
  let done = false;
  const started = playback.playSoundEntity(slots.d).then(() => {
    done = true;
  });
  // The page's reads and the decoding run on real time; only the wait for
  // the decoding is on the mocked clock.
  for (let i = 0; i < 5000 && !done; i += 1) {
    await new Promise((resolve) => setImmediate(resolve));
    mock.timers.tick(10);
  }
  await started;
  await flush();
  assert.equal(isDecoded(), false);
  assert.deepEqual([soundState.isPlaying, soundState.currentId], [true, 9]);
  open();
  await decodedSounds.prepareDecodedSound(urlOf('/s/d.wav'));
  await play(slots.a);
  await play(slots.d);
  assert.equal(isDecoded(), true);
});

// Last: the gain stage stays once built.
test('a decoded sound carries a volume above 100 % itself, and plays beside a built gain stage', async () => {
  await replaceA(slots.loud);
  assert.equal(isDecoded(), true);
  assert.equal(pb.soundAudio.gain.gain.value, 2);
  assert.equal(soundRuntime.mediaSource, null, 'no stage is built for it');

  playback.stopCurrentSound();
  await play(slots.loud);
  assert.equal(isDecoded(), true, 'from silence too a decoded sound needs no stage');
  assert.equal(soundRuntime.mediaSource, null);

  // Too long to keep decoded: its element plays behind a stage.
  playback.stopCurrentSound();
  await play(slots.loudLong);
  assert.equal(isDecoded(), false);
  const stageElement = pb.soundAudio;
  assert.equal(soundRuntime.mediaSource.element, stageElement, 'built on a media element from silence');
  assert.equal(soundRuntime.gainNode.gain.value, 2);

  await play(slots.b);
  assert.equal(isDecoded(), true, 'a press over a playing sound plays decoded beside the stage');
  assert.deepEqual([pb.soundAudio.gain.gain.value, soundRuntime.gainNode.gain.value], [1, 0]);
  assert.equal(stageElement.paused, true);
  await play(slots.loud);
  assert.equal(pb.soundAudio.gain.gain.value, 2);
  assert.equal(soundRuntime.gainNode.gain.value, 0, 'the standing stage stays silent');

  // From silence a sound at 100 % not decoded yet plays on an element of its
  // own; one above 100 % that cannot be decoded plays on the stage's.
  playback.stopCurrentSound();
  await play(slots.e);
  assert.equal(isDecoded(), false);
  assert.notEqual(pb.soundAudio, stageElement, 'from silence a sound at 100 % not decoded plays on an element of its own');
  assert.deepEqual([soundState.isPlaying, pb.soundAudio.volume, soundRuntime.gainNode.gain.value, stageElement.paused], [true, 1, 0, true]);
  playback.stopCurrentSound();
  await play(slots.loudLong);
  assert.equal(pb.soundAudio, stageElement, 'from silence the stage element plays a sound above 100 % that cannot be decoded');
  assert.deepEqual([soundState.isPlaying, soundRuntime.gainNode.gain.value], [true, 2]);
});
