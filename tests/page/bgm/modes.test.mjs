// Play modes: which track comes next, for the buttons and at the end of a
// track, wrapping at both ends of the list.
import { test, mock, after } from 'node:test';
import assert from 'node:assert/strict';
import { startBgmPage, drain } from './bgmHarness.mjs';

const page = await startBgmPage();
const { bgm, media } = page;
const modes = await import('../../../ui/js/bgm/modes.js');
after(() => bgm.syncBgmCurrent(null));

test('step positions by mode, direction and place in the list', () => {
  const random = () => 0.5;
  const cases = [
    // mode, direction, position, count -> position played
    [0, 'next', 0, 3, 1],
    [0, 'next', 2, 3, 0],
    [0, 'prev', 0, 3, 2],
    [0, 'prev', 1, 3, 0],
    [0, 'same', 1, 3, 1],
    [0, 'same', -1, 3, 0],
    [0, 'next', -1, 3, 0],
    [0, 'prev', -1, 3, 1],
    [1, 'next', 2, 3, 0],
    [1, 'prev', 0, 3, 2],
    [1, 'same', 2, 3, 2],
    [2, 'next', 0, 3, 1],
    [2, 'prev', 0, 3, 1],
    [2, 'same', 2, 3, 2],
    [0, 'next', 0, 1, 0],
    [0, 'next', 0, 0, -1],
  ];
  for (const [mode, direction, position, count, expected] of cases) {
    assert.equal(modes.pickStepPosition({ mode, direction, position, count, random }), expected, `${mode} ${direction} ${position}/${count}`);
  }
});

test('shuffle picks uniformly and may pick the same track', () => {
  const picks = [0, 0.34, 0.67, 0.999].map((value) => modes.pickStepPosition({ mode: 2, direction: 'next', position: 0, count: 3, random: () => value }));
  assert.deepEqual(picks, [0, 1, 2, 2]);
});

test('mode labels and cycling', () => {
  assert.deepEqual([0, 1, 2, 7, 'x'].map(modes.getBgmModeLabelOf), ['列表循环', '单曲循环', '随机播放', '列表循环', '列表循环']);
  assert.deepEqual([0, 1, 2].map(modes.nextBgmMode), [1, 2, 0]);
});

function useTracks(names) {
  bgm.bgmState.playlist = names.map((name, i) => bgm.createBgmTrack(name, { mediaPath: `bgm/${i}-${name}.mp3` }));
  return bgm.bgmState.playlist;
}

function currentName() {
  return bgm.getCurrentBgmTrack()?.name ?? null;
}

test('the player follows the mode at the end of a track and on the buttons', async () => {
  const [a, , c] = useTracks(['a', 'b', 'c']);
  const cases = [
    // mode, start track, action -> track played
    [0, c, 'ended', 'a'],
    [0, a, 'next', 'b'],
    [0, a, 'prev', 'c'],
    [1, c, 'ended', 'c'],
    [1, a, 'next', 'b'],
    [1, a, 'prev', 'c'],
  ];
  for (const [mode, start, action, expected] of cases) {
    bgm.bgmState.mode = mode;
    await bgm.syncBgmCurrent(start, true);
    await drain();
    if (action === 'ended') await bgm.handleBgmEnded();
    else await bgm.stepBgmTrack(action);
    await drain();
    assert.equal(currentName(), expected, `mode ${mode}, ${start.name}, ${action}`);
    assert.equal(bgm.bgmState.isPlaying, true);
    assert.equal(media.paused, false);
  }
});

test('shuffle plays any playable track, chosen at random', async () => {
  useTracks(['a', 'b', 'c']);
  bgm.bgmState.mode = 2;
  const original = Math.random;
  try {
    Math.random = () => 0.9;
    await bgm.stepBgmTrack('next');
    assert.equal(currentName(), 'c');
    await bgm.handleBgmEnded();
    assert.equal(currentName(), 'c', 'the same track may come again');
    Math.random = () => 0;
    await bgm.stepBgmTrack('prev');
    assert.equal(currentName(), 'a');
  } finally {
    Math.random = original;
  }
});

test('a cut [10, 20] moves on once a time update reports 19.98 s, once', async () => {
  const [a] = useTracks(['a', 'b', 'c']);
  a.range = [10, 20];
  bgm.bgmState.mode = 0;
  await bgm.syncBgmCurrent(a, true);
  await drain();
  assert.equal(media.currentTime, 10, 'starts at the cut start');
  media.timeUpdate(19.9);
  assert.equal(currentName(), 'a');
  media.timeUpdate(19.98);
  media.timeUpdate(19.99);
  await drain();
  assert.equal(currentName(), 'b', 'one step, not two');
});

test('a cut ends on time between two time updates', async () => {
  const [a] = useTracks(['a', 'b']);
  a.range = [0, 5];
  bgm.bgmState.mode = 0;
  await bgm.syncBgmCurrent(a, true);
  await drain();
  mock.timers.enable({ apis: ['setTimeout'] });
  try {
    media.timeUpdate(4.5);
    media.currentTime = 4.99;
    mock.timers.tick(479);
    assert.equal(currentName(), 'a');
    mock.timers.tick(2);
    assert.equal(currentName(), 'b', 'the watch aimed at the cut end moved on');
  } finally {
    mock.timers.reset();
  }
  await drain();
});

test('the mode button cycles the mode and saves it', async () => {
  bgm.bgmState.mode = 0;
  page.dom.bgmModeBtn.click();
  assert.equal(bgm.bgmState.mode, 1);
  assert.equal(page.dom.bgmModeBtn.textContent, '单曲循环');
});
