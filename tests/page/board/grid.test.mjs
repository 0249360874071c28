// The sounds page as drawn from the library, its clicks and its pointer drags.
import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { loadBoard, fillCategory, names } from './boardHarness.mjs';
import { click } from '../helpers/pageDom.mjs';

const { store, state, board, pageHooks, players, played, window, document } = await loadBoard();
const $ = (selector) => document.querySelector(selector);
const $$ = (selector) => [...document.querySelectorAll(selector)];
const card = (index) => $(`#sounds-grid .sound[data-sound-index="${index}"]`);
const tab = (id) => $(`#category-tabs [data-category="${id}"]`);

function pointer(type, target, x, y, extra = {}) {
  const event = new window.PointerEvent(type, { bubbles: true, cancelable: true, button: 0, isPrimary: true, pointerId: 1, clientX: x, clientY: y, ...extra });
  target.dispatchEvent(event);
  return event;
}

// Press on one element, travel to another (the move events land on it, as a
// real pointer's would) and release there.
function drag(from, to, { distance = 40 } = {}) {
  pointer('pointerdown', from, 100, 100);
  pointer('pointermove', to, 100 + distance, 100);
  pointer('pointermove', to, 100 + distance + 2, 102);
  pointer('pointerup', to, 100 + distance + 2, 102);
  click(to);
}

let hostList;
beforeEach(() => {
  players.reset();
  played.length = 0;
  state.drag = null;
  state.soundClickSuppressUntil = 0;
  state.query = '';
  state.category = 'host';
  state.route = 'my-sounds';
  store.categories.forEach((category) => { category.visible = true; });
  hostList = fillCategory(store, 'host', ['一', '二', '三', '四', '五', '六', '七', '八', '九', '十']);
  fillCategory(store, 'hm', ['喊'], 40);
  pageHooks.renderMySoundsModule();
});

test('the grid shows the slots of the current category with their classes and the append cell', () => {
  Object.assign(hostList[1], { part_shortcut: 'F2', global_shortcut: 'Ctrl+2', mystyle_vol_use: true, mystyle_vol: '150', bgColor: '#112233', textColor: '#abcdef' });
  state.shortcutType = 'part';
  state.soundQuickEdit = false;
  pageHooks.renderMySoundsModule();
  const cards = $$('#sounds-grid .sound');
  assert.equal(cards.length, 40);
  assert.equal(cards[10].className, 'sound empty');
  assert.equal(cards[10].querySelector('.title').textContent, '未设置');
  const second = cards[1];
  assert.equal(second.className, 'sound has-shortcut has-attrs');
  assert.equal(second.querySelector('.kj').textContent, 'F2');
  assert.equal(second.querySelector('.attr-pill.attr-volume').textContent, '音 150%');
  assert.equal(second.style.backgroundColor, 'rgb(17, 34, 51)');
  assert.equal(second.style.color, 'rgb(171, 205, 239)');
  assert.ok(second.querySelector('.quick-actions').classList.contains('hidden'));
  assert.deepEqual([...second.querySelectorAll('.quick-action-btn')].map((button) => button.getAttribute('data-action')), ['import', 'edit']);
  assert.equal($('#sounds-grid > :last-child').className, 'add-empty');
  assert.equal($('#sounds-grid [data-action="append-empty"]').textContent, '添加空白按钮');
  state.soundQuickEdit = true;
  state.shortcutType = 'global';
});

test('tabs follow visibility, order, colour and icon settings', () => {
  const [host, hm, makeLaugh] = store.categories;
  hm.visible = false;
  makeLaugh.order = -5;
  makeLaugh.color = '#ff0000';
  host.showIcon = false;
  pageHooks.renderMySoundsModule();
  const tabs = $$('#category-tabs .menu-tab');
  assert.deepEqual(tabs.map((button) => button.getAttribute('data-category')), ['makeLaugh', 'host', 'game', 'life', 'diy']);
  assert.equal(tabs[0].style.backgroundColor, 'rgb(255, 0, 0)');
  assert.ok(tabs[1].classList.contains('curr'));
  assert.equal(tabs[1].querySelector('img'), null);
  assert.ok(tabs[2].querySelector('img.category-icon-img'));
  Object.assign(makeLaugh, { order: 2, color: '' });
  host.showIcon = true;
});

test('text, colours and icons from data never become markup or style', () => {
  const hostile = '<img src=x onerror="alert(1)">"\'';
  Object.assign(hostList[0], { name: hostile, part_shortcut: '<b>k</b>', global_shortcut: '<b>k</b>', bgColor: 'red; background-image: url(x)', textColor: 'blue" onclick="x' });
  const category = store.categories[0];
  const saved = { ...category };
  Object.assign(category, { name: hostile, color: 'red;position:fixed', icon: '../../etc/passwd.png' });
  pageHooks.renderMySoundsModule();
  assert.equal($$('#sounds-grid img:not([src^="icons/"])').length, 0);
  assert.equal($$('[onerror], [onclick]').length, 0);
  assert.equal(card(hostList[0].index).querySelector('.title').textContent, hostile);
  assert.equal(card(hostList[0].index).getAttribute('style'), null);
  assert.equal(tab('host').textContent, hostile);
  assert.equal(tab('host').getAttribute('style'), null);
  assert.equal(tab('host').querySelector('img'), null);
  Object.assign(category, saved);
});

test('a click plays the slot; a click on a quick action does not', async () => {
  click(card(hostList[2].index).querySelector('.title'));
  await players.settlePlayers();
  assert.deepEqual(played, [hostList[2].index]);
  state.soundQuickEdit = false;
  pageHooks.renderMySoundsModule();
  click(card(hostList[3].index));
  await players.settlePlayers();
  assert.deepEqual(played, [hostList[2].index, hostList[3].index], 'the left click plays with quick edit off as well');
  state.soundQuickEdit = true;
  pageHooks.renderMySoundsModule();
  click(card(hostList[3].index).querySelector('[data-action="edit"]'));
  await players.settlePlayers();
  assert.equal(played.length, 2);
  assert.equal(players.soundState.currentId, hostList[3].index);
  assert.equal($('#sound-context-menu').classList.contains('hidden'), false);
});

test('a press that travels 5 px plays; 6 px drags, and only the next click is swallowed', async () => {
  const first = card(hostList[0].index);
  pointer('pointerdown', first, 100, 100);
  pointer('pointermove', first, 103, 104);
  pointer('pointerup', first, 103, 104);
  click(first);
  await players.settlePlayers();
  assert.deepEqual(played, [hostList[0].index]);
  assert.equal(state.drag, null);

  // Playing redrew the grid: the card is a new element.
  const again = card(hostList[0].index);
  pointer('pointerdown', again, 100, 100);
  pointer('pointermove', again, 106, 100);
  assert.equal(state.drag.active, true);
  pointer('pointerup', again, 106, 100);
  click(card(hostList[0].index));
  await players.settlePlayers();
  assert.deepEqual(played, [hostList[0].index], 'the click after the drag is swallowed');
  assert.equal(players.soundState.currentId, hostList[0].index);
  assert.match(board.boardState.dragDebugEntries.at(-1), /释放未命中/);
  players.engine.stopCurrentSound();
  click(card(hostList[0].index));
  await players.settlePlayers();
  assert.deepEqual(played, [hostList[0].index, hostList[0].index], 'a second click plays');
});

test('dropping the second card onto the tenth swaps exactly those two', async () => {
  const before = names(store.getCategoryList('host'));
  drag(card(hostList[1].index), card(hostList[9].index));
  const after = names(store.getCategoryList('host'));
  const expected = before.slice();
  [expected[1], expected[9]] = [expected[9], expected[1]];
  assert.deepEqual(after, expected);
  await players.settlePlayers();
  assert.equal(played.length, 0);
  assert.match(board.boardState.dragDebugEntries.at(-2), /释放命中 \| 分类:host \| 拖拽:二\(#\d+\) \| 目标:十\(#\d+\) \| 原因:整卡交换\(event-target @142,102\)/);
  assert.deepEqual($$('#sounds-grid .sound').slice(0, 10).map((node) => node.querySelector('.title').textContent), expected.slice(0, 10));
});

test('moves over other pointers, hovering and cancel only repaint classes', () => {
  const dragged = card(hostList[0].index);
  pointer('pointerdown', dragged, 100, 100);
  pointer('pointermove', dragged, 120, 100);
  const target = card(hostList[4].index);
  pointer('pointermove', target, 300, 100, { pointerId: 2 });
  assert.equal(state.drag.dragOverSoundIndex, null, 'another pointer is ignored');
  pointer('pointermove', target, 300, 100);
  assert.ok(target.classList.contains('drag-over'));
  assert.ok(dragged.classList.contains('drag-curr'));
  assert.ok($('#sounds-grid').classList.contains('dragging'));
  assert.ok(document.body.classList.contains('sound-pointer-dragging'));
  assert.equal(card(hostList[4].index), target, 'no re-render while hovering');
  const logged = board.boardState.dragDebugEntries.length;
  pointer('pointermove', target, 301, 100);
  assert.equal(board.boardState.dragDebugEntries.length, logged, 'the same target logs once');
  pointer('pointermove', tab('hm'), 300, 10);
  assert.equal(state.drag.dragOverCategoryId, 'hm');
  assert.ok(tab('hm').classList.contains('drag-over-category'));
  assert.equal(target.classList.contains('drag-over'), false);
  pointer('pointercancel', tab('hm'), 300, 10);
  assert.equal(state.drag, null);
  assert.match(board.boardState.dragDebugEntries.at(-1), /拖拽取消.*原因:pointercancel/);
  assert.equal(document.body.classList.contains('sound-pointer-dragging'), false);
  assert.deepEqual(names(store.getCategoryList('host')).slice(0, 2), ['一', '二']);
});

test('dropping a card on a tab moves it there and shows that category', async () => {
  const moving = hostList[2];
  drag(card(moving.index), tab('hm'));
  assert.equal(state.category, 'hm');
  assert.equal(store.getCategoryList('hm')[1].name, '三');
  assert.equal(store.getCategoryList('host').length, 40);
  assert.equal(store.getCategoryList('host').at(-1).name, '');
  assert.ok(tab('hm').classList.contains('curr'));
  assert.equal(card(store.getCategoryList('hm')[1].index).querySelector('.title').textContent, '三');
  await players.settlePlayers();
  assert.deepEqual(played, []);
});

test('a dragged card over a hidden category has no tab to land on', () => {
  store.categories.find((category) => category.id === 'hm').visible = false;
  pageHooks.renderMySoundsModule();
  assert.equal(tab('hm'), null);
  drag(card(hostList[0].index), $('#category-tabs'));
  assert.equal(state.category, 'host');
  assert.equal(store.getCategoryList('host')[0].name, '一');
});

test('with a search text, a drag between two shown slots swaps them in the full list', () => {
  hostList[3].name = '笑一';
  hostList[7].name = '笑二';
  state.query = '笑';
  pageHooks.renderMySoundsModule();
  assert.equal($$('#sounds-grid .sound').length, 2);
  drag(card(hostList[3].index), card(hostList[7].index));
  const list = names(store.getCategoryList('host'));
  assert.equal(list[3], '笑二');
  assert.equal(list[7], '笑一');
});

test('the append cell adds an empty slot to the current category up to 126', () => {
  click($('#sounds-grid [data-action="append-empty"]'));
  assert.equal(store.getCategoryList('host').length, 41);
  fillCategory(store, 'host', ['a'], 126);
  pageHooks.renderMySoundsModule();
  click($('#sounds-grid [data-action="append-empty"]'));
  assert.equal(store.getCategoryList('host').length, 126);
});
