// The music player and the rows' actions: playing, pausing, failures, and
// what deleting and clearing leave in the player.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { startBgmPage, drain, toastTexts, trackNames } from './bgmHarness.mjs';
import { click } from '../helpers/pageDom.mjs';

const page = await startBgmPage();
const { bgm, dom, media, bgmAudio, state, window } = page;
const errorText = () => window.document.getElementById('bgm-error-text');

function useTracks(names) {
  bgm.bgmState.playlist = names.map((name) => bgm.createBgmTrack(name, { mediaPath: `bgm/1-${name}.mp3` }));
  bgm.renderBgMusicPage();
  return bgm.bgmState.playlist;
}

function rowButton(name, label) {
  const row = Array.from(dom.bgmTableBody.querySelectorAll('tr[data-index]')).find((tr) => tr.textContent.includes(name));
  return Array.from(row.querySelectorAll('button')).find((button) => button.textContent === label);
}

async function play(track) {
  await bgm.syncBgmCurrent(track, true);
  await drain();
}

test('pausing and playing again restarts the track at its cut start', async () => {
  const [a] = useTracks(['a', 'b']);
  a.range = [5, 15];
  await play(a);
  assert.deepEqual([bgm.bgmState.isPlaying, media.currentTime], [true, 5]);
  media.timeUpdate(9);
  bgm.toggleBgmPlayback();
  await drain();
  assert.equal(bgm.bgmState.isPlaying, false);
  assert.equal(dom.bgmPlayToggle.querySelector('.media-icon').getAttribute('data-icon'), 'play');
  bgm.toggleBgmPlayback();
  await drain();
  assert.deepEqual([bgm.bgmState.isPlaying, media.currentTime], [true, 5]);
  assert.equal(dom.bgmPlayToggle.querySelector('.media-icon').getAttribute('data-icon'), 'pause');
});

test('the play toggle without a current track plays the first one', async () => {
  useTracks(['first', 'second']);
  bgm.bgmState.currentId = null;
  click(dom.bgmPlayToggle);
  await drain();
  assert.equal(bgm.getCurrentBgmTrack().name, 'first');
  assert.equal(bgm.bgmState.isPlaying, true);
});

test('a row click only marks the track; a double click plays it; its button pauses it', async () => {
  useTracks(['a', 'b']);
  bgm.syncBgmCurrent(null);
  const rowB = () => Array.from(dom.bgmTableBody.querySelectorAll('tr[data-index]'))[1];
  const clicked = rowB();
  click(clicked.querySelector('.bgm-col-name'));
  assert.equal(bgm.getCurrentBgmTrack().name, 'b');
  assert.equal(bgm.bgmState.isPlaying, false);
  assert.equal(rowB(), clicked, 'the rows are not rebuilt: a double click needs the same element twice');
  assert.ok(clicked.classList.contains('active'));
  assert.equal(dom.bgmCurrentName.textContent, '2-b');
  rowB().dispatchEvent(new window.MouseEvent('dblclick', { bubbles: true }));
  await drain();
  assert.equal(bgm.bgmState.isPlaying, true);
  click(rowButton('b', '暂停'));
  await drain();
  assert.equal(bgm.bgmState.isPlaying, false);
  assert.ok(rowButton('b', '播放'));
});

test('a track without any playable source shows the error and stops the element', async () => {
  const [a] = useTracks(['a']);
  await play(a);
  const lost = bgm.createBgmTrack('lost', {});
  lost.audioUrl = '';
  bgm.bgmState.playlist.push(lost);
  await play(lost);
  assert.equal(bgm.bgmState.playbackError, '背景音乐失败：未找到可播放资源 (lost)');
  assert.equal(errorText().textContent, bgm.bgmState.playbackError);
  assert.equal(errorText().classList.contains('hidden'), false);
  assert.equal(media.paused, true);
  assert.equal(bgm.bgmState.isPlaying, false);
});

test('a media error shows a playback failure; clearing the player shows none, even when the element reports one', async () => {
  const [a] = useTracks(['a', 'b']);
  await play(a);
  media.fail(4);
  assert.match(bgm.bgmState.playbackError, /^背景音乐播放失败：路径无效或格式不支持/);
  await play(a);
  assert.equal(bgm.bgmState.playbackError, '');
  click(dom.bgmClearAll);
  await drain();
  media.fail(4);
  await drain();
  assert.deepEqual(trackNames(bgm), []);
  assert.equal(bgm.bgmState.currentId, null);
  assert.equal(bgm.bgmState.playbackError, '');
  assert.equal(errorText().classList.contains('hidden'), true);
  assert.equal(bgmAudio.hasAttribute('src'), false);
  assert.equal(dom.bgmCurrentName.textContent, '未播放');
});

test('a refused play is retried once from the file, then reported', async () => {
  const [a] = useTracks(['a']);
  const original = bgmAudio.play;
  let calls = 0;
  bgmAudio.play = async () => {
    calls += 1;
    throw new Error('NotAllowedError');
  };
  try {
    await play(a);
  } finally {
    bgmAudio.play = original;
  }
  assert.equal(calls, 2);
  assert.equal(bgm.bgmState.isPlaying, false);
  assert.equal(bgm.bgmState.playbackError, '背景音乐播放失败：系统拒绝了这次操作 (1-a.mp3)');
});

test('deleting the playing track makes the first remaining one current without playing it', async () => {
  const [, b] = useTracks(['a', 'b', 'c']);
  await play(b);
  click(rowButton('b', '暂停').parentElement.querySelector('[data-bgm-row-action="delete"]'));
  await drain();
  assert.deepEqual(trackNames(bgm), ['a', 'c']);
  assert.equal(bgm.getCurrentBgmTrack().name, 'a');
  assert.equal(bgm.bgmState.isPlaying, false);
  assert.equal(media.paused, true);
  const { recycleState } = await import('../../../ui/js/store/recycle.js');
  assert.deepEqual([recycleState.items[0].kind, recycleState.items[0].name, recycleState.items[0].order], ['bgm', 'b', 1]);
  assert.equal(recycleState.items[0].payload.mediaPath, 'bgm/1-b.mp3');
});

test('deleting the last track clears the player', async () => {
  const [only] = useTracks(['only']);
  await play(only);
  click(rowButton('only', '删除'));
  await drain();
  assert.deepEqual([bgm.bgmState.playlist.length, bgm.bgmState.currentId, bgm.bgmState.isPlaying], [0, null, false]);
});

test('a deleted track comes back from the recycle bin at its place', async () => {
  useTracks(['a', 'b', 'c']);
  click(rowButton('b', '删除'));
  const { recycleState } = await import('../../../ui/js/store/recycle.js');
  const { restoreBgmFromRecycle } = await import('../../../ui/js/bgm/rowActions.js');
  assert.equal(restoreBgmFromRecycle(recycleState.items[0]), true);
  assert.deepEqual(trackNames(bgm), ['a', 'b', 'c']);
  assert.equal(bgm.bgmState.playlist[1].mediaPath, 'bgm/1-b.mp3');
});

test('the delete confirmation, when switched on, shows the name as text and deletes on confirm', async () => {
  useTracks(['<i>x</i>', 'b']);
  state.operationConfirmEnabled = true;
  try {
    click(rowButton('<i>x</i>', '删除'));
    const modal = window.document.getElementById('bgm-delete-confirm-modal');
    assert.ok(modal);
    assert.equal(modal.querySelector('i'), null);
    click(window.document.getElementById('bgm-delete-ok'));
  } finally {
    state.operationConfirmEnabled = false;
  }
  assert.deepEqual(trackNames(bgm), ['b']);
});

test('copying puts the track on the page clipboard', () => {
  useTracks(['copied']);
  click(rowButton('copied', '复制'));
  assert.deepEqual([state.clipboard.sourceType, state.clipboard.name], ['bgm', 'copied']);
  assert.ok(toastTexts(window.document).includes('已复制背景音乐，可到“我的音效”中右键粘贴。'));
});

test('the previous and next buttons step through the list and wrap', async () => {
  const [a] = useTracks(['a', 'b', 'c']);
  bgm.bgmState.mode = 0;
  await play(a);
  click(window.document.querySelector('[data-bgm-action="prev"]'));
  await drain();
  assert.equal(bgm.getCurrentBgmTrack().name, 'c');
  click(window.document.querySelector('[data-bgm-action="next"]'));
  await drain();
  assert.equal(bgm.getCurrentBgmTrack().name, 'a');
});

test('time updates move the time text and the bar within the cut', async () => {
  const [a] = useTracks(['a']);
  a.range = [10, 20];
  await play(a);
  media.timeUpdate(15);
  assert.equal(dom.bgmCurrentTime.textContent, '00:15/00:30');
  assert.equal(dom.bgmProcessCurrent.style.width, '50%');
});

test('a click on the progress bar seeks within the duration', async () => {
  const [a] = useTracks(['a']);
  await play(a);
  dom.bgmProcessWrap.getBoundingClientRect = () => ({ left: 100, width: 200, top: 0, height: 4 });
  for (const [x, expected] of [[150, 7.5], [400, 30], [0, 0]]) {
    dom.bgmProcessWrap.dispatchEvent(new window.MouseEvent('click', { bubbles: true, clientX: x }));
    assert.equal(media.currentTime, expected, `x ${x}`);
  }
});
