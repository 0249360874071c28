// The sounds page controller, the status line and the range painting.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { installPageDom, importUi } from '../helpers/pageDom.mjs';

installPageDom();
const { collectDomElements } = await importUi('shell/dom.js');
collectDomElements();
// The real subsystems install their hooks first; this test's stand-ins replace some of them.
await importUi('subsystems.js');
const { replacePageHooksForTest } = await importUi('shell/pageHooks.js');
const { state } = await importUi('shell/state.js');
const { renderControls, renderMenuState } = await importUi('shell/controls.js');
const { paintRangeTrack, rangeTrackBackground } = await importUi('shell/themes.js');

const $ = (selector) => document.querySelector(selector);

test('range tracks are filled with the accent up to the value, the rest by theme', () => {
  const cases = [
    ['theme1', 'rgba(0,0,0,0.1)'],
    ['theme3', 'rgba(255,255,255,0.12)'],
    ['theme4', 'rgba(0,0,0,0.1)'],
    ['theme5', 'rgba(0,0,0,0.1)'],
    ['theme6', 'rgba(0,0,0,0.1)'],
    ['theme9', 'rgba(255,255,255,0.12)'],
  ];
  for (const [theme, rest] of cases) {
    assert.equal(rangeTrackBackground(25, '#123456', theme), `linear-gradient(90deg, #123456 0%, #123456 25%, ${rest} 25%, ${rest} 100%)`);
  }
  const input = document.createElement('input');
  input.type = 'range';
  input.min = '0';
  input.max = '300';
  input.value = '150';
  state.theme = 'theme5';
  paintRangeTrack(input);
  assert.match(input.style.background, /50%/);
  assert.match(input.style.background, /54, 179, 126|#36b37e/);
});

test('the controller shows the state', () => {
  const playing = [];
  replacePageHooksForTest({ isSoundPlaying: () => playing.length > 0, getPlayingTimeText: () => '00:03 / 00:10' });
  Object.assign(state, { volume: 35, playingName: '<b>鼓</b>', process: 140, soundQuickEdit: false, isLoop: true, shortcutType: 'part' });
  playing.push(1);
  renderControls();
  assert.equal($('#volume-value').textContent, '35');
  assert.equal($('#volume-range').value, '35');
  assert.equal($('#playing-tag').textContent, '<b>鼓</b>');
  assert.equal($('#playing-tag').children.length, 0);
  assert.equal($('#process-current').style.width, '100%');
  // A drawn pause icon: no installed font has the pause glyph.
  assert.deepEqual([$('#play-pause-icon').getAttribute('data-icon'), $('#play-pause-icon').textContent], ['pause', '']);
  assert.equal($('#playing-time').textContent, '00:03 / 00:10');
  assert.equal($('#quick-edit-switch-label').textContent, '快捷编辑: 关');
  assert.equal($('#loop-switch-label').textContent, '循环: 开');
  assert.equal($('#shortcut-mode-btn').className, 'shortcut-mode-btn mode-part');
  assert.equal($('#menu-add-empty').textContent, '分类管理');
  assert.equal($('#overflow-tip').textContent, '滑动查看更多');
  assert.equal($('#volume-label').textContent, '音量');
  state.playingName = '';
  playing.length = 0;
  renderControls();
  assert.equal($('#playing-tag').textContent, '未播放');
  assert.equal($('#play-pause-icon').getAttribute('data-icon'), 'play');
});

test('the status line shows the newest drag line, else the player error', () => {
  const cases = [
    [{ dragLines: ['开始拖动', '放下到 3'], playerError: '播放失败' }, '放下到 3', '开始拖动\n放下到 3'],
    [{ dragLines: [], playerError: '播放失败' }, '播放失败', '播放失败'],
    [{ dragLines: [], playerError: '' }, '', ''],
  ];
  for (const [status, text, title] of cases) {
    replacePageHooksForTest({ getMenuStatus: () => status });
    renderMenuState();
    assert.equal($('#menu-state').textContent, text);
    assert.equal($('#menu-state').title, title);
  }
});
