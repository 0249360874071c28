// The sound player's ready elements: a sound played before starts on the
// element that still holds it, a new one on a warm spare, long sounds are
// not kept, the pool stays bounded, and only the current element's events
// move the player.
import { test, beforeEach, mock } from 'node:test';
import assert from 'node:assert/strict';
import { loadPlayback, slot, flush, FakeAudioContext } from './harness.mjs';

mock.timers.enable({ apis: ['setTimeout'] });

const FILES = {};
for (let i = 1; i <= 20; i += 1) FILES[`/snd/${i}.wav`] = [i, i + 1, i + 2];
FILES['/snd/long.wav'] = [99, 98];
const pb = await loadPlayback({ files: FILES });
const { playback, pool, soundState, state, media, library, soundRuntime } = pb;
const urlOf = (path) => `data:audio/wav;base64,${Buffer.from(FILES[path]).toString('base64')}`;

const slots = Array.from({ length: 20 }, (_, i) => slot(i + 1, { filePath: `/snd/${i + 1}.wav` }));
const long = slot(30, { filePath: '/snd/long.wav' });
media.durations.set(urlOf('/snd/long.wav'), pool.MAX_PARKED_SECONDS + 60);

beforeEach(async () => {
  library.categories = { host: [...slots, long] };
  Object.assign(state, { isLoop: false, soundPlaybackAction: 'stop', route: 'my-sounds' });
  playback.stopCurrentSound();
  await flush();
});

async function play(item) {
  await playback.playSoundEntity(item);
  await flush();
}

// The board stays quiet long enough for the spares to be made.
async function quiet() {
  for (let i = 0; i < pool.MAX_SPARE_ELEMENTS + 1; i += 1) {
    mock.timers.tick(pool.SPARE_DELAY_MS);
    await flush();
  }
}

function loadsOf(path) {
  return media.loads.filter((src) => src === urlOf(path)).length;
}

test('a sound played again starts on the element that still holds it, without loading it again', async () => {
  await play(slots[0]);
  const first = pb.soundAudio;
  await play(slots[1]);
  assert.notEqual(pb.soundAudio, first);
  assert.equal(first.paused, true, 'the sound that gave way is silent');
  assert.ok(pool.parkedSoundElements().includes(first));
  const loads = loadsOf('/snd/1.wav');
  await play(slots[0]);
  assert.equal(pb.soundAudio, first);
  assert.equal(loadsOf('/snd/1.wav'), loads);
  assert.deepEqual([pb.soundAudio.paused, soundState.isPlaying, soundState.currentId], [false, true, 1]);
  assert.equal(pb.soundAudio.currentTime, 0, 'from its start, not where it stood');
});

test('a sound never played starts on a spare that loaded silence while the board was quiet', async () => {
  await play(slots[2]);
  await quiet();
  const spares = pool.spareSoundElements();
  assert.equal(spares.length, pool.MAX_SPARE_ELEMENTS);
  assert.ok(spares.every((element) => element.getAttribute('src').startsWith('data:audio/wav;base64,')));
  await play(slots[3]);
  assert.equal(pb.soundAudio, spares[0]);
  assert.equal(pb.soundAudio.getAttribute('src'), urlOf('/snd/4.wav'));
  assert.equal(soundState.isPlaying, true);
});

test('a long sound is not kept once another plays', async () => {
  await play(long);
  const element = pb.soundAudio;
  await play(slots[4]);
  assert.ok(!pool.parkedSoundElements().includes(element));
  assert.notEqual(element.getAttribute('src'), urlOf('/snd/long.wav'), 'its data is let go');
});

test('the ready elements stay bounded: the sound played longest ago gives its element up first', async () => {
  for (const item of slots) await play(item);
  await quiet();
  const ready = pool.parkedSoundElements().length + pool.spareSoundElements().length;
  assert.ok(ready <= pool.MAX_READY_ELEMENTS, `${ready} ready elements`);
  const kept = pool.parkedSoundElements().map((element) => element.getAttribute('src'));
  assert.ok(!kept.includes(urlOf('/snd/1.wav')));
  assert.ok(kept.includes(urlOf('/snd/19.wav')));
});

test("a kept element's own events do not move the player", async () => {
  await play(slots[5]);
  const parked = pb.soundAudio;
  await play(slots[6]);
  media.fail(parked, 4);
  media.end(parked);
  await flush();
  assert.deepEqual([soundState.isPlaying, soundState.currentId, soundState.playbackError], [true, 7, '']);
  assert.equal(pb.soundAudio.paused, false);
});

test('once the gain stage exists, a sound above 100 % plays on its element and every other sound as before', async () => {
  globalThis.AudioContext = FakeAudioContext;
  try {
    const loud = slot(40, { filePath: '/snd/12.wav', mystyle_vol_use: true, mystyle_vol: '200' });
    library.categories = { host: [...slots, loud] };
    // Each from silence: a press over a playing sound plays it decoded.
    const playAlone = async (item) => {
      playback.stopCurrentSound();
      await play(item);
    };
    await playAlone(slots[8]);
    const kept = pb.soundAudio;
    await playAlone(loud);
    const stage = pb.soundAudio;
    assert.equal(soundRuntime.mediaSource.element, stage);
    assert.ok(pool.parkedSoundElements().includes(kept), 'the sound before it keeps its element');

    // At the master volume: on the element that still holds it, its volume
    // on the element, the stage silent beside it.
    const loads = loadsOf('/snd/9.wav');
    await playAlone(slots[8]);
    assert.equal(pb.soundAudio, kept);
    assert.equal(loadsOf('/snd/9.wav'), loads);
    assert.deepEqual([pb.soundAudio.volume, soundRuntime.gainNode.gain.value, stage.paused], [state.volume / 100, 0, true]);
    await quiet();
    const spares = pool.spareSoundElements();
    assert.equal(spares.length, pool.MAX_SPARE_ELEMENTS);
    assert.ok(![...spares, ...pool.parkedSoundElements()].includes(stage), 'the stage element is never kept for another sound');
    await playAlone(slots[10]);
    assert.equal(pb.soundAudio, spares[0]);

    await playAlone(loud);
    assert.equal(pb.soundAudio, stage);
    assert.equal(soundRuntime.audio, stage);
    assert.deepEqual([stage.volume, soundRuntime.gainNode.gain.value, soundState.isPlaying], [1, 2, true]);
  } finally {
    delete globalThis.AudioContext;
  }
});
