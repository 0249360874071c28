// Volume on the sound and music players: the gain stage above 100 %, ramps,
// fade-ins and ducking, by hand and automatic.
import { test, mock, beforeEach, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { loadPlayback, slot, flush, FakeAudioContext } from './harness.mjs';
import { importUi } from '../helpers/pageDom.mjs';

const pb = await loadPlayback({ files: { '/s/a.wav': [1], '/s/b.wav': [2] }, audioContext: true });
const { playback, bgmAudio, soundRuntime, bgmRuntime, state, media, library } = pb;
const runtime = await importUi('playback/volumeRuntime.js');
const ducking = await importUi('playback/ducking.js');
const controls = await importUi('playback/volumeControls.js');
const mediaElements = await importUi('playback/mediaElements.js');

let track;
function startMusic(fields = {}) {
  track = { index: 500, name: '背景', ...fields };
  library.bgm = { playlist: [track], currentId: 500, isPlaying: true, volume: 37, ducking: false };
  bgmAudio.setAttribute('src', 'data:audio/ogg;base64,AA==');
  ducking.applyBgmPlaybackStyle(track);
}

// Moves the mocked clock in steps, so each 30 ms timer runs as it would.
function advance(ms) {
  for (let left = ms; left > 0; left -= 10) mock.timers.tick(Math.min(10, left));
}

function lastToast() {
  const items = globalThis.document.querySelectorAll('#toast-container .toast-item');
  return items.length ? items[items.length - 1].textContent : '';
}

// The player's volume as heard: the gain stage when it plays through it,
// else the element.
function heardVolume(rt) {
  return runtime.playsOnGainStage(rt) ? rt.gainNode.gain.value * rt.audio.volume : rt.audio.volume;
}

beforeEach(async () => {
  mock.timers.enable({ apis: ['setInterval', 'setTimeout', 'Date'], now: 0 });
  playback.stopCurrentSound();
  await flush();
  Object.assign(state, { volume: 50, duckingSpeed: 2, duckingVolume: 10, duckingTarget: 'bgm', autoDuckOnSound: false, route: 'my-sounds' });
  library.categories = {};
  library.bgm = null;
  bgmAudio.removeAttribute('src');
});

afterEach(() => {
  mock.timers.reset();
});

test('without an audio graph factors above 1 play at 100 %, and a failed build leaves none', () => {
  const element = globalThis.document.createElement('audio');
  const saved = globalThis.AudioContext;
  try {
    delete globalThis.AudioContext;
    const plain = { audio: element, managedVolume: 1, audioContext: null, mediaSource: null, gainNode: null };
    assert.equal(runtime.ensureManagedAudioBoost(plain), false);
    runtime.setManagedAudioVolume(plain, 2.5);
    assert.deepEqual([element.volume, plain.managedVolume], [1, 2.5]);
    globalThis.AudioContext = class extends FakeAudioContext {
      createGain() { throw new Error('no gain'); }
    };
    const broken = { audio: element, managedVolume: 1, audioContext: null, mediaSource: null, gainNode: null };
    const errors = [];
    const original = console.error;
    console.error = (...args) => errors.push(args[0]);
    try {
      assert.equal(runtime.ensureManagedAudioBoost(broken), false);
    } finally {
      console.error = original;
    }
    assert.deepEqual([broken.audioContext, broken.mediaSource, broken.gainNode], [null, null, null]);
    assert.deepEqual(errors, ['ensureManagedAudioBoost failed']);
  } finally {
    globalThis.AudioContext = saved;
  }
});

test('a sound at 250 % over a master of 50 %: element at 1.0, gain stage at 2.5, built once', async () => {
  const loud = slot(1, { filePath: '/s/a.wav', mystyle_vol_use: true, mystyle_vol: '250' });
  const quiet = slot(2, { filePath: '/s/b.wav' });
  library.categories = { c: [loud, quiet] };
  await playback.playSoundEntity(loud);
  await flush();
  assert.equal(pb.soundAudio.volume, 1);
  assert.equal(soundRuntime.gainNode.gain.value, 2.5);
  const graph = soundRuntime.mediaSource;
  assert.equal(graph.element, pb.soundAudio);
  assert.deepEqual(graph.connections.map((n) => n.kind), ['gain']);
  assert.deepEqual(soundRuntime.gainNode.connections.map((n) => n.kind), ['destination']);
  // A sound at or below 100 % plays on an element apart from the stage, at
  // its volume on the element; the stage's element stands aside, silent.
  const stageElement = pb.soundAudio;
  playback.stopCurrentSound();
  await playback.playSoundEntity(quiet);
  await flush();
  assert.notEqual(pb.soundAudio, stageElement);
  assert.deepEqual([pb.soundAudio.volume, soundRuntime.gainNode.gain.value, stageElement.paused], [0.5, 0, true]);
  // The next sound above 100 % plays on the stage again.
  playback.stopCurrentSound();
  await playback.playSoundEntity(loud);
  await flush();
  assert.equal(pb.soundAudio, stageElement);
  assert.deepEqual([pb.soundAudio.volume, soundRuntime.gainNode.gain.value], [1, 2.5]);
  const contexts = FakeAudioContext.instances.filter((context) => context === soundRuntime.audioContext);
  assert.equal(contexts.length, 1);
  assert.equal(bgmRuntime.gainNode, null, 'the music player got no stage of its own');
});

test('behind the stage a stopped sound is silent until it plays again', async () => {
  const loud = slot(1, { filePath: '/s/a.wav', mystyle_vol_use: true, mystyle_vol: '200' });
  library.categories = { c: [loud] };
  await playback.playSoundEntity(loud);
  await flush();
  assert.equal(soundRuntime.gainNode.gain.value, 2);
  playback.stopCurrentSound();
  assert.equal(soundRuntime.gainNode.gain.value, 0);
  await playback.playSoundEntity(loud);
  await flush();
  assert.equal(soundRuntime.gainNode.gain.value, 2);
});

test('beside the built stage a sound at the master volume pauses and goes on where it stood on its own element, and a click stops it', async () => {
  const loud = slot(1, { filePath: '/s/a.wav', mystyle_vol_use: true, mystyle_vol: '200' });
  const quiet = slot(2, { filePath: '/s/b.wav' });
  library.categories = { c: [loud, quiet] };
  await playback.playSoundEntity(loud);
  await flush();
  const stageElement = soundRuntime.stageAudio;
  playback.stopCurrentSound();
  state.soundPlaybackAction = 'pause';
  try {
    await playback.playSoundEntity(quiet);
    await flush();
    const element = pb.soundAudio;
    assert.notEqual(element, stageElement);
    media.tick(element, 1.2);
    const loads = media.loads.length;
    await playback.playSoundEntity(quiet);
    await flush();
    assert.deepEqual([pb.soundState.isPlaying, element.paused, element.currentTime], [false, true, 1.2]);
    await playback.playSoundEntity(quiet);
    await flush();
    assert.equal(pb.soundAudio, element);
    assert.deepEqual([pb.soundState.isPlaying, element.paused, element.currentTime], [true, false, 1.2], 'on where it stood');
    assert.equal(media.loads.length, loads, 'not loaded again');
    assert.deepEqual([element.volume, soundRuntime.gainNode.gain.value, stageElement.paused], [0.5, 0, true]);
    state.soundPlaybackAction = 'stop';
    await playback.playSoundEntity(quiet);
    await flush();
    assert.deepEqual([pb.soundState.isPlaying, pb.soundState.currentId, element.paused, element.currentTime], [false, null, true, 0]);
  } finally {
    state.soundPlaybackAction = 'stop';
  }
});

test('a ramp moves linearly from the volume last set', () => {
  const element = globalThis.document.createElement('audio');
  const rt = { audio: element, managedVolume: 1, fadeTimer: null, duckTimer: null, gainNode: null };
  runtime.animateAudioVolume(element, rt, 'duckTimer', 0.1, 2000);
  advance(990);
  assert.ok(Math.abs(element.volume - 0.555) < 0.02, `${element.volume} halfway`);
  advance(1020);
  assert.equal(element.volume, 0.1);
  assert.equal(rt.duckTimer, null, 'the timer ends with the ramp');
  runtime.animateAudioVolume(element, rt, 'duckTimer', 0.1005, 2000);
  assert.equal(rt.duckTimer, null, 'a step below 0.001 is set at once');
});

test('automatic ducking lowers the music while a sound plays and restores it after', async () => {
  startMusic();
  state.autoDuckOnSound = true;
  const sound = slot(3, { filePath: '/s/b.wav' });
  library.categories = { c: [sound] };
  assert.equal(heardVolume(bgmRuntime), 0.37);
  await playback.playSoundEntity(sound);
  await flush();
  advance(1020);
  assert.ok(Math.abs(heardVolume(bgmRuntime) - 0.235) < 0.02, `music halfway: ${heardVolume(bgmRuntime)}`);
  advance(1020);
  assert.equal(heardVolume(bgmRuntime), 0.1);
  assert.equal(heardVolume(soundRuntime), 0.5, 'the sound itself is not ducked');
  media.end(pb.soundAudio);
  await flush();
  advance(3100);
  await flush();
  advance(2100);
  assert.equal(heardVolume(bgmRuntime), 0.37);
});

test('the manual switch with the target "sound" lowers the sound, not the music', async () => {
  startMusic();
  state.duckingTarget = 'sound';
  const sound = slot(4, { filePath: '/s/a.wav' });
  library.categories = { c: [sound] };
  await playback.playSoundEntity(sound);
  await flush();
  controls.toggleBgmDucking();
  assert.equal(lastToast(), '已开启我的音效闪避');
  assert.equal(library.bgm.ducking, true);
  advance(2100);
  assert.equal(heardVolume(soundRuntime), 0.1);
  assert.equal(heardVolume(bgmRuntime), 0.37);
  playback.stopCurrentSound();
  await playback.playSoundEntity(sound);
  await flush();
  assert.equal(heardVolume(soundRuntime), 0.1, 'a sound started while it is on starts ducked');
  controls.toggleBgmDucking();
  assert.equal(lastToast(), '已恢复正常音量');
  advance(2100);
  assert.equal(heardVolume(soundRuntime), 0.5);
});

test('a quieter track than the ducking level keeps its own volume', () => {
  startMusic({ mystyle_vol_use: true, mystyle_vol: '5' });
  library.bgm.ducking = true;
  assert.equal(ducking.getEffectiveBgmVolume(track), 0.05);
  assert.equal(ducking.getEffectiveBgmVolume({ ...track, mystyle_vol: '50' }), 0.1);
});

test('a lower master volume lowers the ducking level, a higher one does not raise it back', () => {
  startMusic();
  Object.assign(state, { duckingVolume: 30, duckingTarget: 'bgm' });
  controls.updateBgmMasterVolume(20);
  assert.deepEqual([library.bgm.volume, state.duckingVolume], [20, 20]);
  controls.updateBgmMasterVolume(60);
  assert.equal(state.duckingVolume, 20);
  controls.updateMainSoundVolume('140');
  assert.equal(state.volume, 100);
  assert.equal(pb.pageHooks.setMasterVolume, controls.updateMainSoundVolume);
});

test('a fade-in rises from silence once sound comes out; a master change meanwhile is set once', async () => {
  const sound = slot(5, { filePath: '/s/a.wav', fadeInStatus: true, fadeInTime: 1000 });
  library.categories = { c: [sound] };
  await playback.playSoundEntity(sound);
  await flush();
  assert.equal(heardVolume(soundRuntime), 0);
  advance(30);
  advance(510);
  assert.ok(Math.abs(heardVolume(soundRuntime) - 0.25) < 0.02, `halfway ${heardVolume(soundRuntime)}`);
  controls.updateMainSoundVolume(80);
  assert.equal(heardVolume(soundRuntime), 0.8);
  advance(30);
  assert.ok(heardVolume(soundRuntime) < 0.3, 'the fade goes on toward what it started with');
  advance(600);
  assert.equal(heardVolume(soundRuntime), 0.5);
});

test('a sound paused in its fade-in comes back at its full volume', async () => {
  state.soundPlaybackAction = 'pause';
  const sound = slot(6, { filePath: '/s/b.wav', fadeInStatus: true, fadeInTime: 1000 });
  library.categories = { c: [sound] };
  try {
    await playback.playSoundEntity(sound);
    await flush();
    advance(30);
    advance(300);
    await playback.playSoundEntity(sound);
    await flush();
    assert.equal(soundState().isPlaying, false);
    await playback.playSoundEntity(sound);
    await flush();
    assert.equal(heardVolume(soundRuntime), 0.5);
  } finally {
    state.soundPlaybackAction = 'stop';
  }
});

function soundState() {
  return pb.soundState;
}

test('behind the stage a pause after the element ended early pauses where the listener is', async () => {
  state.soundPlaybackAction = 'pause';
  const sound = slot(7, { filePath: '/s/a.wav', mystyle_vol_use: true, mystyle_vol: '150' });
  library.categories = { c: [sound] };
  try {
    await playback.playSoundEntity(sound);
    await flush();
    assert.ok(soundRuntime.gainNode, 'the stage carries the player');
    advance(500);
    // The element has read to the end; the last of it is still to be heard.
    media.end(pb.soundAudio);
    await flush();
    assert.equal(pb.soundState.isPlaying, true);
    await playback.playSoundEntity(sound);
    await flush();
    assert.equal(pb.soundState.isPlaying, false);
    assert.equal(pb.soundState.currentId, 7);
    assert.ok(Math.abs(pb.soundAudio.currentTime - 0.5) < 0.05, `paused at ${pb.soundAudio.currentTime}`);
    assert.equal(soundRuntime.gainNode.gain.value, 0, 'silent while paused');
    advance(3000);
    await flush();
    assert.equal(pb.soundState.currentId, 7, 'the wait for the end was cancelled');
    await playback.playSoundEntity(sound);
    await flush();
    assert.equal(pb.soundState.isPlaying, true);
    assert.equal(soundRuntime.gainNode.gain.value, 1.5);
  } finally {
    state.soundPlaybackAction = 'stop';
  }
});

// The page's timers stall on a busy machine while the audio clock runs on:
// the clock (Date, which the fake graph follows) moves without them.
function stallTimers(ms) {
  mock.timers.setTime(Date.now() + ms);
}

const stageGain = () => soundRuntime.gainNode.gain.value;

// Plays the cut [1, 2] of a slot at 200 %; the element reads ahead of what
// is heard behind the stage, as this WebKit's does.
async function playCutBehindStage(cut) {
  await playback.playSoundEntity(cut);
  await flush();
  media.tick(pb.soundAudio, 2.6);
}

const stagedCut = (index) => slot(index, { filePath: '/s/a.wav', mystyle_vol_use: true, mystyle_vol: '200', range: [1, 2] });

test('behind the stage a cut falls silent at its end on the audio clock, though its timer comes late', async () => {
  const cut = stagedCut(8);
  library.categories = { c: [cut] };
  const gain = stageGain;
  try {
    await playCutBehindStage(cut);
    assert.equal(gain(), 2);
    stallTimers(990);
    assert.equal(gain(), 2, 'still inside the cut');
    stallTimers(20);
    assert.equal(gain(), 0, 'silent from the cut end on');
    runtime.setManagedAudioVolume(soundRuntime, 1.5);
    assert.equal(gain(), 0, 'a volume step past the cut end does not bring the sound back');
    assert.equal(pb.soundState.currentId, 8, 'the timer has not come yet');
    advance(10);
    await flush();
    assert.equal(pb.soundState.currentId, null, 'the late timer stops the element');
    assert.equal(gain(), 0);

    // Looped, the stage sounds again from the cut start and falls silent at
    // the next end.
    state.isLoop = true;
    await playCutBehindStage(cut);
    stallTimers(1010);
    assert.equal(gain(), 0, 'silent at the first end');
    advance(10);
    await flush();
    assert.equal(pb.soundState.currentId, 8, 'looping');
    assert.equal(pb.soundAudio.currentTime, 1, 'back at the cut start');
    assert.equal(gain(), 2, 'sounding again');
    media.tick(pb.soundAudio, 2.6);
    stallTimers(990);
    assert.equal(gain(), 2);
    stallTimers(20);
    assert.equal(gain(), 0, 'silent at the second end');
  } finally {
    state.isLoop = false;
  }
});

test('behind the stage a pause and a resume move the cut end to where the rest of the cut ends', async () => {
  state.soundPlaybackAction = 'pause';
  const cut = stagedCut(9);
  library.categories = { c: [cut] };
  const gain = stageGain;
  try {
    await playCutBehindStage(cut);
    advance(400);
    await playback.playSoundEntity(cut);
    await flush();
    assert.equal(pb.soundState.isPlaying, false, 'paused');
    assert.equal(gain(), 0, 'silent while paused');
    advance(300);
    await playback.playSoundEntity(cut);
    await flush();
    assert.equal(pb.soundState.isPlaying, true, 'going on');
    assert.equal(gain(), 2);
    media.tick(pb.soundAudio, 2.6);
    // Past where the cut would have ended without the pause.
    stallTimers(350);
    assert.equal(gain(), 2, 'the rest of the cut sounds');
    stallTimers(260);
    assert.equal(gain(), 0, 'silent where the rest ends');
  } finally {
    state.soundPlaybackAction = 'stop';
  }
});

test('behind the stage a pause loads the source anew where it stood, so going on only plays it', async () => {
  state.soundPlaybackAction = 'pause';
  const sound = slot(10, { filePath: '/s/a.wav', mystyle_vol_use: true, mystyle_vol: '150' });
  library.categories = { c: [sound] };
  const standsAtPause = () => Math.abs(pb.soundAudio.currentTime - 0.5) < 0.05;
  try {
    await playback.playSoundEntity(sound);
    await flush();
    media.tick(pb.soundAudio, 1.6);
    advance(500);
    const loads = media.loads.length;
    await playback.playSoundEntity(sound);
    await flush();
    assert.equal(pb.soundState.isPlaying, false, 'paused');
    assert.equal(media.loads.length, loads + 1, 'loaded anew at the pause');
    assert.ok(standsAtPause(), `stands at ${pb.soundAudio.currentTime}`);
    assert.equal(stageGain(), 0, 'silent while paused');
    await playback.playSoundEntity(sound);
    await flush();
    assert.equal(pb.soundState.isPlaying, true, 'going on');
    assert.equal(media.loads.length, loads + 1, 'not loaded again to go on');
    assert.ok(standsAtPause(), `went on at ${pb.soundAudio.currentTime}`);
    assert.equal(stageGain(), 1.5);

    // Going on before the source loaded at the pause knows its length.
    media.tick(pb.soundAudio, 1.9);
    advance(300);
    media.autoMetadata = false;
    await playback.playSoundEntity(sound);
    await flush();
    const playWait = playback.playSoundEntity(sound);
    await flush();
    media.metadata(pb.soundAudio, 3);
    await playWait;
    await flush();
    assert.equal(pb.soundState.isPlaying, true, 'going on again');
    assert.ok(Math.abs(pb.soundAudio.currentTime - 0.8) < 0.05, `went on at ${pb.soundAudio.currentTime}`);
  } finally {
    media.autoMetadata = true;
    state.soundPlaybackAction = 'stop';
  }
});

test('a volume the sound server gives an element behind the page\'s back is put back', async () => {
  const fresh = mediaElements.createMediaElement();
  assert.equal(fresh.volume, 1, 'a new element starts at full volume, set by the page');
  startMusic();
  assert.equal(bgmAudio.volume, 0.37);
  // The web view reports the volume the server brought the stream up at.
  for (const element of [bgmAudio, fresh]) {
    element.volume = 0.5;
    element.dispatchEvent(new globalThis.window.Event('volumechange'));
  }
  assert.equal(bgmAudio.volume, 0.37);
  assert.equal(fresh.volume, 1);
  // The page's own changes stand.
  ducking.applyCurrentBgmVolume(track);
  controls.updateBgmMasterVolume(20);
  bgmAudio.dispatchEvent(new globalThis.window.Event('volumechange'));
  assert.equal(bgmAudio.volume, 0.2);
});
