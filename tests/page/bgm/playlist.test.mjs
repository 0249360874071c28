// The playlist table: search, reordering by row drags, the shortcut column,
// built-in music and the rows' markup.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { startBgmPage, trackNames } from './bgmHarness.mjs';

const page = await startBgmPage();
const { bgm, dom, state, window } = page;
const { bgmShortcutColumnText } = await import('../../../ui/js/bgm/playlist.js');

function useTracks(shapes) {
  bgm.bgmState.playlist = shapes.map((shape) => bgm.createBgmTrack(shape.name, { mediaPath: `bgm/1-${shape.name}.mp3`, ...shape }));
  bgm.renderBgMusicPage();
  return bgm.bgmState.playlist;
}

function shownNames() {
  return Array.from(dom.bgmTableBody.querySelectorAll('.bgm-track-name'), (cell) => cell.textContent);
}

test('searching with the header text and the page text shows only tracks holding both words', () => {
  useTracks([
    { name: 'Rain piano', sourceFileName: 'Calm/x.mp3' },
    { name: 'Rain drums' },
    { name: 'Sun piano' },
    { name: 'Night', part_shortcut: 'Ctrl+P' },
  ]);
  const cases = [
    ['', '', ['Rain piano', 'Rain drums', 'Sun piano', 'Night']],
    ['rain', '', ['Rain piano', 'Rain drums']],
    ['  RAIN ', 'piano', ['Rain piano']],
    ['', 'calm', ['Rain piano']],
    ['ctrl+p', '', ['Night']],
    ['rain', 'violin', []],
  ];
  for (const [header, own, expected] of cases) {
    state.query = header;
    bgm.bgmState.searchQuery = own;
    bgm.renderBgMusicPage();
    assert.deepEqual(shownNames(), expected, `${header} + ${own}`);
  }
  assert.equal(dom.bgmTableBody.textContent, '没有找到匹配的背景音乐，换个关键词试试。');
  state.query = '';
  bgm.bgmState.searchQuery = '';
  bgm.bgmState.playlist = [];
  bgm.renderBgMusicPage();
  assert.equal(dom.bgmTableBody.textContent, '列表空空如也，点击左上角按钮或拖拽音乐到界面添加吧。');
});

test('the page search box filters as the user types', () => {
  useTracks([{ name: 'alpha' }, { name: 'beta' }]);
  dom.bgmSearchInput.value = 'bet';
  dom.bgmSearchInput.dispatchEvent(new window.Event('input', { bubbles: true }));
  assert.deepEqual(shownNames(), ['beta']);
  dom.bgmSearchInput.value = '';
  dom.bgmSearchInput.dispatchEvent(new window.Event('input', { bubbles: true }));
});

test('reordering places the dragged track directly above or below the target', () => {
  const cases = [
    ['c', 'a', 'bottom', ['a', 'c', 'b']],
    ['c', 'a', 'top', ['c', 'a', 'b']],
    ['a', 'c', 'bottom', ['b', 'c', 'a']],
    ['a', 'b', 'top', ['a', 'b', 'c']],
    ['a', 'a', 'top', ['a', 'b', 'c']],
  ];
  for (const [from, to, direction, expected] of cases) {
    const tracks = useTracks([{ name: 'a' }, { name: 'b' }, { name: 'c' }]);
    const byName = (name) => tracks.find((track) => track.name === name).index;
    bgm.reorderBgmTracks(byName(from), byName(to), direction);
    assert.deepEqual(trackNames(bgm), expected, `${from} onto ${direction} of ${to}`);
  }
});

function dragEvent(type, target, clientY) {
  const event = new window.Event(type, { bubbles: true, cancelable: true });
  Object.defineProperty(event, 'clientY', { value: clientY });
  Object.defineProperty(event, 'dataTransfer', { value: { types: ['text/plain'], files: [], items: [], setData() {}, dropEffect: '', effectAllowed: '' } });
  target.dispatchEvent(event);
  return event;
}

function rowOf(name) {
  return Array.from(dom.bgmTableBody.querySelectorAll('tr[data-index]')).find((row) => row.textContent.includes(name));
}

test('dragging the third row onto the lower half of the first places it second', () => {
  useTracks([{ name: 'a' }, { name: 'b' }, { name: 'c' }]);
  const first = rowOf('a');
  first.getBoundingClientRect = () => ({ top: 100, height: 40, bottom: 140, left: 0, right: 500, width: 500 });
  dragEvent('dragstart', rowOf('c'), 0);
  assert.ok(rowOf('c').classList.contains('is-drag-source'));
  const over = dragEvent('dragover', first, 130);
  assert.equal(over.defaultPrevented, true, 'the row accepts the drop');
  assert.ok(first.classList.contains('is-drop-below'));
  assert.ok(dom.bgmWrap.classList.contains('is-row-drag-target'));
  dragEvent('drop', first, 130);
  assert.deepEqual(trackNames(bgm), ['a', 'c', 'b']);
  assert.deepEqual([bgm.bgmState.dragId, bgm.bgmState.dragOverId], [null, null]);
  assert.equal(dom.bgmWrap.classList.contains('is-row-drag-target'), false);
});

test('the shortcut column follows the hotkey mode', () => {
  const track = (part, global) => ({ part_shortcut: part, global_shortcut: global });
  const cases = [
    ['part', track('F1', 'Ctrl+F1'), 'F1'],
    ['global', track('F1', 'Ctrl+F1'), 'Ctrl+F1'],
    ['global', track('F1', ''), '--'],
    ['none', track('F1', 'Ctrl+F1'), 'Ctrl+F1'],
    ['none', track('F1', ''), 'F1'],
    ['none', track('', ''), '--'],
  ];
  for (const [mode, item, expected] of cases) assert.equal(bgmShortcutColumnText(item, mode), expected, `${mode}`);
});

test('rows escape names and sources, mark the current and the playing track and a cut', () => {
  const [evil, cut] = useTracks([
    { name: '<img src=x onerror=alert(1)>', sourceFileName: '"><b>x</b>/y.mp3' },
    { name: 'cut', range: [1, 2] },
  ]);
  bgm.bgmState.currentId = cut.index;
  bgm.bgmState.isPlaying = true;
  bgm.renderBgMusicPage();
  assert.equal(dom.bgmTableBody.querySelector('img'), null);
  assert.equal(dom.bgmTableBody.querySelector('b'), null);
  assert.equal(rowOf('onerror').querySelector('.bgm-track-name').textContent, evil.name);
  const cutRow = rowOf('cut');
  assert.ok(cutRow.classList.contains('active'));
  assert.equal(cutRow.querySelector('.bgm-col-name').textContent, '剪辑▶cut');
  assert.deepEqual(Array.from(cutRow.querySelectorAll('button'), (b) => b.textContent), ['编辑', '复制', '暂停', '删除']);
  assert.equal(cutRow.querySelector('.bgm-col-index').textContent, '2');
  assert.equal(dom.bgmCurrentName.textContent, '2-cut');
  assert.equal(dom.bgmPlayToggle.querySelector('.media-icon').getAttribute('data-icon'), 'pause');
  bgm.bgmState.isPlaying = false;
  bgm.bgmState.currentId = null;
  bgm.renderBgMusicPage();
  assert.equal(dom.bgmCurrentName.textContent, '未播放');
  assert.equal(dom.bgmPlayToggle.querySelector('.media-icon').getAttribute('data-icon'), 'play');
});

test('built-in music is recognised by label, asset path or legacy reference', () => {
  const cases = [
    [{ sourceLabel: '内置背景音乐', src: 'a.mp3' }, true],
    [{ src: 'localsoundslib/music/天空之城.MP3' }, true],
    [{ src: 'BUILTIN://bgm/warm-loop.mp3' }, true],
    [{ src: 'localsoundslib/music/sub' }, false],
    [{ src: 'my/builtin://bgm/x' }, false],
    [{ sourceLabel: '本地导入', src: 'x.mp3' }, false],
  ];
  for (const [item, expected] of cases) assert.equal(bgm.isBuiltinBgmItem(item), expected, JSON.stringify(item));
});

test('a new track takes a fresh index above every other, and defaults', () => {
  const first = bgm.createBgmTrack('x', {});
  const second = bgm.createBgmTrack('y', { index: -3 });
  assert.ok(second.index > first.index);
  assert.equal(bgm.createBgmTrack('z', { index: second.index + 10 }).index, second.index + 10);
  assert.deepEqual(
    [first.type, first.sourceLabel, first.mystyle_speed, first.mystyle_vol, first.fadeInTime, first.range, first.demoSeed],
    ['bgm', '本地导入', '1.0', '100', 300, false, 1],
  );
  assert.equal(bgm.createBgmTrack('v', { mystyle_vol: '999' }).mystyle_vol, '300');
  assert.equal(bgm.createBgmTrack('v', { mystyle_vol: 'loud' }).mystyle_vol, '100');
});
