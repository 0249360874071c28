// At start-up the sound player readies the library while the page is idle,
// the shown category first: the audio context, the files read into memory
// and the short sounds decoded, so the first press and rapid fire from it
// play decoded, also by a hotkey of a category not shown. It stays within
// half of each byte bound, plays nothing, and fetches no cloud file.
import { test, mock } from 'node:test';
import assert from 'node:assert/strict';
import { loadPlayback, slot, flush, FakeAudioContext } from './harness.mjs';
import { importUi } from '../helpers/pageDom.mjs';

// A file's first byte is its decoded length in seconds (see fakeMedia.mjs).
const FILES = {
  '/s/a.wav': [2, 1],
  '/s/b.wav': [2, 2],
  '/s/other.wav': [2, 3],
  '/s/l1.wav': [30, 1],
  '/s/l2.wav': [30, 2],
  '/s/l3.wav': [30, 3],
  '/s/l4.wav': [30, 4],
};
const pb = await loadPlayback({ files: FILES, audioContext: true });
const { playback, soundState, state, library, media } = pb;
const { DecodedSoundElement } = await importUi('playback/decodedSoundElement.js');
const decodedSounds = await importUi('playback/decodedSounds.js');
const warmth = await importUi('playback/startupWarmth.js');
const { IDLE_FALLBACK_MS } = await importUi('playback/pageIdle.js');

mock.timers.enable({ apis: ['setTimeout', 'setInterval', 'Date'], now: 0 });

const a = slot(1, { filePath: '/s/a.wav' });
const b = slot(2, { filePath: '/s/b.wav' });
const other = slot(3, { filePath: '/s/other.wav' });
const gone = slot(4, { filePath: '/s/gone.wav', sourceCloudId: 'c1', originAudioUrl: 'https://cloud.invalid/gone.mp3', src: 'cloud://c1' });
const empty = slot(5, { name: '' });
const longOnes = [1, 2, 3, 4].map((n) => slot(10 + n, { filePath: `/s/l${n}.wav` }));

const isDecoded = () => pb.soundAudio instanceof DecodedSoundElement;
const decodedBytes = () => decodedSounds.decodedSoundBytes();

// First: no context exists yet.
test('a library without a sound on disk makes no audio context', async () => {
  library.categories = { host: [empty, slot(20, { name: '无文件' })] };
  await warmth.warmSoundPlayerNow();
  assert.equal(FakeAudioContext.instances.length, 0);
});

test('once the page is idle the shown category and then the others are read and decoded, without a sound and without a cloud fetch', async () => {
  let fetched = 0;
  library.redownload = async () => {
    fetched += 1;
    return '';
  };
  library.categories = { life: [other], host: [a, gone, empty, b] };
  Object.assign(state, { category: 'host', route: 'my-sounds', isLoop: false, soundPlaybackAction: 'stop', volume: 100 });
  warmth.warmUpSoundPlayer();
  assert.equal(FakeAudioContext.instances.length, 0, 'nothing is made before the page is idle');
  mock.timers.tick(IDLE_FALLBACK_MS);
  for (let i = 0; i < 30 && decodedBytes() < 3 * 2 * 48000 * 2 * 4; i += 1) await flush();
  assert.equal(FakeAudioContext.instances.length, 1);
  assert.deepEqual(pb.reads('read_audio_file_base64'), ['/s/a.wav', '/s/gone.wav', '/s/b.wav', '/s/other.wav']);
  assert.equal(fetched, 0, 'a cloud sound whose file is gone is not fetched at start');
  const shown = ['/s/a.wav', '/s/b.wav'].map((path) => `data:audio/wav;base64,${Buffer.from(FILES[path]).toString('base64')}`);
  assert.equal(media.loads.filter((src) => shown.includes(src)).length, 0, 'no element loaded a shown sound');
  assert.equal(FakeAudioContext.instances[0].sources.length, 0, 'nothing was played');
  assert.equal(decodedBytes(), 3 * 2 * 48000 * 2 * 4);
  assert.equal(soundState.currentId, null);
});

test('the first press after start plays decoded, and so does a press over it', async () => {
  await playback.playSoundEntity(a);
  await flush();
  assert.equal(isDecoded(), true);
  assert.deepEqual([soundState.isPlaying, soundState.currentId], [true, 1]);
  await playback.playSoundEntity(b);
  await flush();
  assert.equal(isDecoded(), true);
  assert.equal(pb.soundAudio.getAttribute('src').startsWith('data:'), true);
  assert.deepEqual([soundState.isPlaying, soundState.currentId], [true, 2]);
  playback.stopCurrentSound();
});

test('the warmth stops at half the decoded bytes bound', async () => {
  library.categories = { host: longOnes };
  const before = decodedBytes();
  await warmth.warmSoundPlayerNow();
  const perSound = 30 * 48000 * 2 * 4;
  assert.ok(decodedBytes() >= warmth.WARM_DECODED_BYTES, `${decodedBytes()} bytes`);
  assert.ok(decodedBytes() < warmth.WARM_DECODED_BYTES + perSound, 'no sound is decoded past the bound');
  assert.ok(decodedBytes() - before < longOnes.length * perSound, 'not every sound was decoded');
});

