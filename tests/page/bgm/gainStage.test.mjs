// The music player behind its gain stage: this WebKit's element reads about
// a second ahead of what is heard there, so the cut end, the end of a track,
// a pause and the progress follow the heard clock (the audio graph's clock),
// not the element's time.
import { test, mock, beforeEach, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { startBgmPage } from './bgmHarness.mjs';
import { importUi, settle } from '../helpers/pageDom.mjs';

const page = await startBgmPage({ audioGraph: true });
const { bgm, media, bgmAudio } = page;
const { bgmRuntime } = await importUi('playback/playbackState.js');

async function flush(rounds = 10) {
  for (let i = 0; i < rounds; i += 1) await settle();
}

// Moves the mocked clock (and the audio graph's, which follows it) in steps,
// so each timer runs as it would.
async function advance(ms) {
  for (let left = ms; left > 0; left -= 10) mock.timers.tick(Math.min(10, left));
  await flush();
}

const loud = { mystyle_vol_use: true, mystyle_vol: '200' };
const stageGain = () => bgmRuntime.gainNode.gain.value;
const currentName = () => bgm.getCurrentBgmTrack()?.name ?? null;

function useTracks(fieldsByName) {
  bgm.bgmState.playlist = Object.entries(fieldsByName).map(([name, fields], i) => Object.assign(bgm.createBgmTrack(name, { mediaPath: `bgm/${i}-${name}.mp3` }), fields));
  bgm.bgmState.mode = 0;
  return bgm.bgmState.playlist;
}

async function play(track) {
  bgm.syncBgmCurrent(track, true);
  await flush(30);
}

beforeEach(() => {
  mock.timers.enable({ apis: ['setInterval', 'setTimeout', 'Date'], now: 0 });
});

afterEach(async () => {
  bgm.syncBgmCurrent(null);
  await flush();
  mock.timers.reset();
});

test('a cut ends where its end is heard, silent on the audio clock there, then the list goes on', async () => {
  const [cut] = useTracks({ cut: { ...loud, range: [1, 2] }, next: {} });
  await play(cut);
  assert.ok(bgmRuntime.gainNode, 'the track plays through the gain stage');
  assert.deepEqual([bgm.bgmState.isPlaying, bgmAudio.currentTime], [true, 1]);
  // The element reads past the cut end at once; the listener is at its start.
  media.tick(bgmAudio, 2.6);
  await flush();
  assert.equal(currentName(), 'cut', 'the element running ahead does not end the cut');
  assert.equal(bgm.bgmState.currentTime, 1, 'the progress shows what is heard');
  await advance(500);
  media.tick(bgmAudio, 2.9);
  assert.ok(Math.abs(bgm.bgmState.currentTime - 1.5) < 0.02, `shows ${bgm.bgmState.currentTime}`);
  await advance(490);
  assert.deepEqual([currentName(), stageGain()], ['cut', 2], 'still inside the cut');
  await advance(20);
  assert.equal(currentName(), 'next', 'the next track follows the heard cut end');
  assert.equal(bgm.bgmState.isPlaying, true);
});

test('a track ends when its last buffered second has been heard, not when the element ends', async () => {
  const [first] = useTracks({ first: loud, second: loud });
  await play(first);
  await advance(500);
  // The element has read to its end (3 s) while 0.5 s were heard.
  media.end(bgmAudio);
  await flush();
  assert.deepEqual([currentName(), bgm.bgmState.isPlaying], ['first', true], 'the last of it still sounds');
  await advance(2400);
  assert.equal(currentName(), 'first');
  await advance(200);
  assert.deepEqual([currentName(), bgm.bgmState.isPlaying], ['second', true]);
});

test('a pause is silent at once and stands where the listener was; playing again restarts the track', async () => {
  const [track] = useTracks({ track: loud });
  await play(track);
  await advance(800);
  media.tick(bgmAudio, 1.9);
  const loads = media.loads.length;
  bgm.toggleBgmPlayback();
  await flush();
  assert.equal(bgm.bgmState.isPlaying, false);
  assert.equal(stageGain(), 0, 'silent while paused');
  assert.ok(Math.abs(bgmAudio.currentTime - 0.8) < 0.02, `stands at ${bgmAudio.currentTime}`);
  assert.ok(Math.abs(bgm.bgmState.currentTime - 0.8) < 0.02, `shows ${bgm.bgmState.currentTime}`);
  await advance(3000);
  assert.deepEqual([currentName(), bgm.bgmState.isPlaying], ['track', false], 'nothing ends while paused');
  bgm.toggleBgmPlayback();
  await flush(30);
  assert.deepEqual([bgm.bgmState.isPlaying, bgmAudio.currentTime, stageGain()], [true, 0, 2]);
  assert.equal(media.loads.length, loads + 1, 'behind the stage the source is loaded afresh to play again');
});
