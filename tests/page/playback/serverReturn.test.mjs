// A sound server that came back after it went away: the sound player lets
// go of every element and audio context made before (their streams died with
// the old server) and the next press plays on new ones.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { loadPlayback, slot, flush, FakeAudioContext } from './harness.mjs';
import { importUi } from '../helpers/pageDom.mjs';

// A file's first byte is its decoded length in seconds (see fakeMedia.mjs):
// b is too long to keep decoded, so above 100 % it plays behind a stage.
const FILES = { '/s/a.wav': [3, 1], '/s/b.wav': [45, 2] };
const pb = await loadPlayback({ files: FILES, audioContext: true });
const { playback, soundState, soundRuntime, state, library, host } = pb;
const { DecodedSoundElement } = await importUi('playback/decodedSoundElement.js');
const { openDecodedPlayback } = await importUi('playback/decodedSounds.js');
const { listenForSoundServerReturn, SOUND_SERVER_RETURNED_EVENT } = await importUi('playback/soundServerReturn.js');

const a = slot(1, { filePath: '/s/a.wav' });
const loud = slot(2, { filePath: '/s/b.wav', mystyle_vol_use: true, mystyle_vol: '250' });

async function play(item) {
  await playback.playSoundEntity(item);
  await flush();
}

test('after the sound server returns the next presses play on new elements and contexts', async () => {
  library.categories = { c: [a, loud] };
  Object.assign(state, { isLoop: false, soundPlaybackAction: 'stop', volume: 50, route: 'my-sounds' });
  await listenForSoundServerReturn();
  // The decoded sounds' context, as the start-up warm-up makes it.
  openDecodedPlayback();
  // The gain stage, a decoded sound over it and the decoded sounds' context.
  await play(loud);
  await play(a);
  assert.equal(pb.soundAudio instanceof DecodedSoundElement, true);
  const before = [...FakeAudioContext.instances];
  const stageElement = soundRuntime.mediaSource.element;
  const parked = [...pb.pool.parkedSoundElements(), ...pb.pool.spareSoundElements()];

  // The server went away while the sound played; it is back now.
  host.listeners.get(SOUND_SERVER_RETURNED_EVENT)({ payload: {} });
  await flush();
  assert.deepEqual(before.map((context) => context.state), before.map(() => 'closed'), 'every context made before is let go');
  assert.deepEqual([soundRuntime.audioContext, soundRuntime.gainNode, soundState.isPlaying, soundState.currentId, soundState.playbackError], [null, null, false, null, '']);
  assert.equal(state.playingName, '未播放');
  const fresh = pb.soundAudio;
  assert.ok(!(fresh instanceof DecodedSoundElement) && fresh !== stageElement && !parked.includes(fresh), 'a new element');
  for (const old of [stageElement, ...parked]) assert.equal(old.getAttribute('src'), null, 'old elements let go of their sources');

  await play(a);
  assert.equal(pb.soundAudio, fresh);
  assert.deepEqual([soundState.isPlaying, fresh.paused, fresh.volume], [true, false, 0.5]);
  // Above 100 % a new stage is built, on a new context.
  playback.stopCurrentSound();
  await play(loud);
  assert.equal(before.includes(soundRuntime.audioContext), false);
  assert.equal(soundRuntime.audioContext.state, 'running');
  assert.deepEqual([soundRuntime.gainNode.gain.value, soundState.isPlaying], [2.5, true]);
  // A press over it decodes on a new context too.
  await play(a);
  await play(loud);
  await play(a);
  assert.equal(pb.soundAudio instanceof DecodedSoundElement, true);
  assert.equal(before.includes(pb.soundAudio.context), false);
  playback.stopCurrentSound();
  await flush();
});
