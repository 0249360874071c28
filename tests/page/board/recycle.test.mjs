// The recycle bin: its order and limit, restore (never over a slot filled
// since), purge, the filter and its view.
import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { loadBoard, fillCategory } from './boardHarness.mjs';
import { click } from '../helpers/pageDom.mjs';

const { store, state, board, replacePageHooksForTest, document } = await loadBoard();
const { planSoundRestore } = await import('../../../ui/js/board/recycleRestore.js');
const { renderRecycleBinSection } = await import('../../../ui/js/board/recycleView.js');
const bgmModule = await import('../../../ui/js/bgm/bgmState.js');
const recorderModule = await import('../../../ui/js/recorder/recorderState.js');
const toasts = () => [...document.querySelectorAll('.toast-item')].map((toast) => toast.textContent);

function deleteSlot(categoryId, position) {
  const slot = store.getCategoryList(categoryId)[position];
  board.removeSoundButton(categoryId, slot.index);
  return store.recycleState.items[0];
}

const renders = [];
replacePageHooksForTest({
  renderUserCenterPage: () => renders.push('user-center'),
  renderSettingsPage: () => renders.push('settings'),
});

beforeEach(() => {
  state.route = 'my-sounds';
  state.category = 'host';
  store.recycleState.items.length = 0;
  store.recycleState.filter = 'all';
  renders.length = 0;
  fillCategory(store, 'host', ['鼓', '锣', '钹']);
  fillCategory(store, 'diy', []);
});

test('the bin keeps the newest first and at most 100 entries', () => {
  for (let i = 0; i < 101; i += 1) store.pushRecycleEntry(store.createRecycleEntry('bgm', { name: `t${i}` }, { order: i }));
  assert.equal(store.recycleState.items.length, 100);
  assert.equal(store.recycleState.items[0].payload.name, 't100');
  assert.equal(store.recycleState.items.at(-1).payload.name, 't1');
});

test('a deleted sound goes back into its emptied slot, keeping its index and its settings', () => {
  store.getCategoryList('host')[1].part_shortcut = 'F9';
  const index = store.getCategoryList('host')[1].index;
  const entry = deleteSlot('host', 1);
  assert.equal(board.restoreRecycleItemById(entry.id), true);
  const slot = store.getCategoryList('host')[1];
  assert.deepEqual([slot.index, slot.name, slot.part_shortcut], [index, '锣', 'F9']);
  assert.equal(store.recycleState.items.length, 0);
});

test('a slot filled since the deletion is never overwritten', () => {
  const entry = deleteSlot('host', 0);
  const own = store.getCategoryList('host')[0];
  own.name = '新的';
  own.src = 'new.mp3';
  assert.equal(board.restoreRecycleItemById(entry.id), true);
  const list = store.getCategoryList('host');
  assert.equal(list[0].name, '新的');
  assert.equal(list[3].name, '鼓', 'the first blank slot took it');
  assert.notEqual(list[3].index, own.index);
  assert.equal(new Set(list.map((slot) => slot.index)).size, list.length);
});

test('restore plans by case', () => {
  const blank = () => ({ index: 0, name: '', src: '' });
  const named = (index) => ({ index, name: 'n', src: 'n.mp3' });
  const entry = { soundIndex: 5, order: 1, payload: { index: 5, name: 'x' } };
  const free = () => false;
  const cases = [
    ['own slot still blank', [named(1), { ...blank(), index: 5 }], free, { kind: 'fill', position: 1 }],
    ['own slot gone, room left', [named(1), named(2)], free, { kind: 'insert', position: 1, keepIndex: true }],
    ['own slot gone, its index now used elsewhere', [named(1)], () => true, { kind: 'insert', position: 1, keepIndex: false }],
    ['own slot filled, a blank elsewhere', [named(5), named(2), { ...blank(), index: 3 }], free, { kind: 'fill', position: 2 }],
    ['own slot filled, no blank, room left', [named(5), named(2)], free, { kind: 'insert', position: 1, keepIndex: false }],
    ['own slot gone, list full', Array.from({ length: 126 }, (_, i) => named(100 + i)), free, null],
    ['own slot filled, list full without blanks', [named(5), ...Array.from({ length: 125 }, (_, i) => named(100 + i))], free, null],
  ];
  for (const [label, list, taken, expected] of cases) {
    const plan = planSoundRestore(list, entry, taken);
    const shown = plan && (plan.kind === 'fill' ? { kind: 'fill', position: list.indexOf(plan.slot) } : plan);
    assert.deepEqual(shown, expected, label);
  }
  assert.deepEqual(planSoundRestore([], { soundIndex: 1, order: 9, payload: {} }, free), { kind: 'insert', position: 0, keepIndex: true });
});

test('after its category was deleted a sound goes into "diy"; a full "diy" refuses and keeps the entry', () => {
  const entry = deleteSlot('host', 2);
  store.dropCategoryList('host');
  assert.equal(board.restoreRecycleItemById(entry.id), true);
  assert.equal(store.getCategoryList('diy')[2].name, '钹', 'inserted at its old position');
  assert.equal(store.getCategoryList('diy').length, 41);

  fillCategory(store, 'host', ['再来']);
  const second = deleteSlot('host', 0);
  store.dropCategoryList('host');
  fillCategory(store, 'diy', Array.from({ length: 126 }, (_, i) => `d${i}`), 126);
  assert.equal(board.restoreRecycleItemById(second.id), false);
  assert.equal(store.recycleState.items[0], second);
  assert.equal(toasts().at(-1), '目标分类已满，无法恢复该音效。');
  assert.equal(store.getCategoryList('diy').length, 126);
});

test('music and recording entries are put back by their pages; the entry stays when they could not', () => {
  const { bgmState } = bgmModule;
  const { recorderState } = recorderModule;
  const unreadable = { ...store.createRecycleEntry('bgm', { name: '坏' }, { order: 0, name: '坏' }), payload: null };
  const bgm = store.createRecycleEntry('bgm', { name: '曲' }, { order: 0, name: '曲' });
  const recording = store.createRecycleEntry('recording', { id: 'r1', name: '录' }, { name: '录' });
  store.pushRecycleEntry(unreadable);
  store.pushRecycleEntry(bgm);
  store.pushRecycleEntry(recording);
  assert.equal(board.restoreRecycleItemById(unreadable.id), false, 'the playlist refused it');
  assert.equal(store.recycleState.items.length, 3);
  assert.equal(board.restoreRecycleItemById(bgm.id), true);
  assert.equal(board.restoreRecycleItemById(recording.id), true);
  assert.equal(bgmState.playlist[0].name, '曲');
  assert.equal(recorderState.history[0].id, 'r1');
  bgmState.playlist.shift();
  recorderState.history.shift();
  store.recycleState.items.length = 0;
  assert.equal(board.restoreRecycleItemById('missing'), false);
});

test('the view filters by kind, escapes names, and its buttons restore and purge', () => {
  deleteSlot('host', 0);
  store.getCategoryList('host')[1].name = '<i>坏</i>';
  deleteSlot('host', 1);
  store.pushRecycleEntry(store.createRecycleEntry('bgm', { name: '' }, { order: 0 }));
  state.route = 'user-center';
  const host = document.createElement('div');
  document.body.appendChild(host);
  const draw = () => { host.innerHTML = renderRecycleBinSection(); };
  draw();
  const rows = [...host.querySelectorAll('.recycle-row')];
  assert.deepEqual(rows.map((row) => row.querySelector('.recycle-row-name').textContent), ['未命名项', '<i>坏</i>', '鼓']);
  assert.deepEqual(rows.map((row) => row.querySelector('.recycle-row-meta').textContent), ['背景音乐', '音效 / 主持', '音效 / 主持']);
  assert.equal(host.querySelectorAll('i').length, 0);
  assert.match(rows[2].querySelector('.recycle-row-time').textContent, /^\d{4}-\d\d-\d\d \d\d:\d\d$/);

  click(host.querySelector('[data-settings-recycle-filter="bgm"]'));
  assert.equal(store.recycleState.filter, 'bgm');
  assert.deepEqual(renders, ['user-center']);
  draw();
  assert.equal(host.querySelectorAll('.recycle-row').length, 1);
  assert.ok(host.querySelector('[data-settings-recycle-filter="bgm"]').classList.contains('active'));
  click(host.querySelector('[data-settings-action="purge-recycle"]'));
  assert.equal(store.recycleState.items.length, 2);
  draw();
  assert.equal(host.querySelector('.recycle-empty').textContent, '回收站为空。');

  click(host.querySelector('[data-settings-recycle-filter="all"]'));
  draw();
  click(host.querySelector('[data-settings-action="restore-recycle"]'));
  assert.equal(store.getCategoryList('host')[1].name, '<i>坏</i>');
  assert.equal(store.recycleState.items.length, 1);
  host.remove();
});
