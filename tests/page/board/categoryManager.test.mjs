// The category manager: edits on a copy, cancel drops them, save applies
// them with the deleted categories' sounds going to the recycle bin.
import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { loadBoard, fillCategory } from './boardHarness.mjs';
import { click } from '../helpers/pageDom.mjs';

const { store, state, board, window, document } = await loadBoard();
const { createCategoryDraft, newCategoryId, moveDraftUp } = await import('../../../ui/js/board/categoryDrafts.js');
const { binWithDeletedEntries } = await import('../../../ui/js/board/categorySave.js');
const { deleteConfirmMessage } = await import('../../../ui/js/board/categoryManager.js');
const $ = (selector) => document.querySelector(selector);
const $$ = (selector) => [...document.querySelectorAll(selector)];
const rowIds = () => $$('#category-manage-body tbody tr').map((row) => row.getAttribute('data-category-id'));
const row = (id) => $(`#category-manage-body tr[data-category-id="${id}"]`);
const action = (id, name) => row(id).querySelector(`[data-category-action="${name}"]`);
const tabNames = () => $$('#category-tabs .menu-tab').map((tab) => tab.textContent);
const toasts = () => $$('.toast-item').map((toast) => toast.textContent);
const live = (id) => store.categories.find((category) => category.id === id);

function typeName(id, text) {
  const input = row(id).querySelector('.category-name-input');
  input.value = text;
  input.dispatchEvent(new window.Event('input', { bubbles: true }));
  return input;
}

const { shareState } = await import('../../../ui/js/share/shareState.js');
const defaults = store.categories.map((category) => ({ ...category }));

beforeEach(() => {
  store.categories.splice(0, store.categories.length, ...defaults.map((category) => ({ ...category })));
  for (const id of Object.keys(store.soundsByCategory)) store.dropCategoryList(id);
  for (const { id } of defaults) fillCategory(store, id, [`${id}-1`]);
  store.recycleState.items.length = 0;
  state.category = 'host';
  state.route = 'my-sounds';
  state.operationConfirmEnabled = false;
  board.renderMySoundsModule();
  board.openCategoryManage();
});

test('the dialog lists the categories in display order with their controls', () => {
  assert.equal(state.categoryManageOpen, true);
  assert.equal($('#category-manage-modal').classList.contains('hidden'), false);
  assert.deepEqual($$('#category-manage-body th').map((th) => [th.textContent, th.style.width]), [
    ['序号', '60px'], ['图标', '80px'], ['分类名称', '160px'], ['背景色', '80px'], ['排序', '160px'], ['显示', '60px'], ['操作', '60px'],
  ]);
  assert.deepEqual(rowIds(), ['host', 'hm', 'makeLaugh', 'game', 'life', 'diy']);
  assert.equal(row('host').querySelector('.category-name-count').textContent, '2/10');
  assert.equal(row('host').querySelector('.category-color-input').value, '#2d2d2d', 'no colour shows the theme default');
  assert.deepEqual(['move-up', 'move-down', 'top'].map((name) => action('host', name).disabled), [true, false, true]);
  assert.deepEqual(['move-up', 'move-down', 'top'].map((name) => action('diy', name).disabled), [false, true, false]);
  assert.equal(action('host', 'toggle-visible').checked, true);
  assert.deepEqual([$('#add-new-category').textContent, $('#cancel-category-manage').textContent, $('#save-category-manage').textContent], ['+ 添加新分类', '取消', '保存']);
});

test('renaming then cancelling changes nothing; the next opening starts from the live list', () => {
  const input = typeName('host', '新名字');
  assert.equal(input.parentElement.querySelector('.category-name-count').textContent, '3/10');
  click($('#cancel-category-manage'));
  assert.equal(state.categoryManageOpen, false);
  assert.ok($('#category-manage-modal').classList.contains('hidden'));
  assert.equal(tabNames()[0], '主持');
  board.openCategoryManage();
  assert.equal(row('host').querySelector('.category-name-input').value, '主持');
  click($('#category-manage-overlay'));
  assert.equal(state.categoryManageOpen, false);
});

test('a blank name keeps the previous one; names are cut to 10 characters', () => {
  typeName('host', '   ');
  typeName('hm', 'abcdefghijklmn');
  typeName('game', '  游 戏  ');
  click($('#save-category-manage'));
  assert.deepEqual([live('host').name, live('hm').name, live('game').name], ['主持', 'abcdefghij', '游 戏']);
  assert.equal(state.categoryManageOpen, false);
  assert.deepEqual(tabNames().slice(0, 2), ['主持', 'abcdefghij']);
});

test('two added categories get distinct ids, increasing orders and 40 empty slots each', () => {
  const realNow = Date.now;
  Date.now = () => 1700000000000;
  try {
    click($('#add-new-category'));
    click($('#add-new-category'));
  } finally {
    Date.now = realNow;
  }
  const added = board.tempCategories.slice(-2);
  assert.deepEqual(added.map((category) => category.id), ['cat-1700000000000', 'cat-1700000000001']);
  assert.deepEqual(added.map((category) => [category.name, category.icon, category.order, category.visible, category.color]), [
    ['新分类', '圣诞树.png', 6, true, ''],
    ['新分类', '圣诞树.png', 7, true, ''],
  ]);
  click($('#save-category-manage'));
  for (const { id } of added) {
    const list = store.getCategoryList(id);
    assert.equal(list.length, 40);
    assert.ok(list.every((slot) => !slot.name && !slot.src));
  }
  assert.deepEqual(store.categories.slice(-2).map((category) => category.id), added.map((category) => category.id));
  // The backup page's export choices follow the new categories.
  for (const { id } of added) assert.equal(typeof shareState.exportSelections[id], 'boolean', id);
});

test('new ids skip every id in use', () => {
  const taken = new Set(['cat-5', 'cat-6']);
  assert.equal(newCategoryId(5, (id) => taken.has(id)), 'cat-7');
  const draft = createCategoryDraft([{ id: 'cat-9', order: -3 }], { now: 9 });
  assert.deepEqual([draft.id, draft.order], ['cat-10', 1], 'a negative order counts as 0 for the next');
});

test('reordering: up and down exchange orders, top goes below every other, equal orders still move', () => {
  click(action('makeLaugh', 'top'));
  assert.deepEqual(rowIds(), ['makeLaugh', 'host', 'hm', 'game', 'life', 'diy']);
  assert.equal(board.tempCategories.find((category) => category.id === 'makeLaugh').order, -1);
  click(action('life', 'move-up'));
  assert.deepEqual(rowIds(), ['makeLaugh', 'host', 'hm', 'life', 'game', 'diy']);
  click(action('host', 'move-down'));
  assert.deepEqual(rowIds(), ['makeLaugh', 'hm', 'host', 'life', 'game', 'diy']);
  click(action('makeLaugh', 'move-up'));
  assert.deepEqual(rowIds()[0], 'makeLaugh', 'the disabled button does nothing');
  const flat = [{ id: 'a', order: 0 }, { id: 'b', order: 0 }, { id: 'c', order: 0 }];
  assert.equal(moveDraftUp(flat, 'c'), true);
  assert.deepEqual(flat.map((category) => category.order), [0, 2, 1]);
  click($('#save-category-manage'));
  assert.deepEqual($$('#category-tabs .menu-tab').map((tab) => tab.getAttribute('data-category')), ['makeLaugh', 'hm', 'host', 'life', 'game', 'diy']);
});

test('hiding, recolouring and choosing an icon reach the tabs only on save', () => {
  const visible = action('hm', 'toggle-visible');
  visible.checked = false;
  visible.dispatchEvent(new window.Event('change', { bubbles: true }));
  const color = row('game').querySelector('.category-color-input');
  color.value = '#00ff00';
  color.dispatchEvent(new window.Event('change', { bubbles: true }));
  click(row('life').querySelector('.category-icon-select-btn-small'));
  const picker = $('.icon-picker-modal');
  assert.equal(picker.querySelectorAll('.icon-grid-option').length, 40);
  assert.ok(picker.querySelector('.icon-grid-option.active[data-icon="边牧.png"]'));
  click(picker.querySelector('.icon-picker-close'));
  assert.equal($('.icon-picker-modal'), null);
  assert.equal(board.tempCategories.find((category) => category.id === 'life').icon, '边牧.png');
  click(row('life').querySelector('.category-icon-select-btn-small'));
  click($('.icon-picker-modal [data-icon="仓鼠.png"]'));
  assert.equal($('.icon-picker-modal'), null);
  assert.match(row('life').querySelector('img.category-icon-img').getAttribute('src'), /%E4%BB%93%E9%BC%A0\.png$/);
  assert.equal($('#category-tabs [data-category="hm"]') !== null, true, 'nothing applied yet');
  click($('#save-category-manage'));
  assert.equal($('#category-tabs [data-category="hm"]'), null);
  assert.equal($('#category-tabs [data-category="game"]').style.backgroundColor, 'rgb(0, 255, 0)');
  assert.equal(live('life').icon, '仓鼠.png');
  assert.equal(store.getCategoryList('hm').length, 40, 'a hidden category keeps its slots');
});

test('deleting the current category moves its sounds to the bin on save, the last slot first', () => {
  const names = Array.from({ length: 50 }, (_, i) => `s${i}`);
  fillCategory(store, 'host', names, 50);
  board.openCategoryManage();
  click(action('host', 'delete'));
  assert.equal(row('host'), null);
  assert.ok(store.getCategoryList('host'), 'nothing is touched before saving');
  click($('#save-category-manage'));
  assert.equal(store.getCategoryList('host'), null);
  assert.equal(state.category, 'hm');
  const bin = store.recycleState.items;
  assert.equal(bin.length, 50);
  assert.deepEqual([bin[0].payload.name, bin[0].order, bin[0].categoryId], ['s49', 49, 'host']);
  assert.equal(bin[49].payload.name, 's0');
});

test('deleting a category of 120 sounds keeps the entries of its last 100 slots', () => {
  fillCategory(store, 'game', Array.from({ length: 120 }, (_, i) => `g${i}`), 120);
  board.openCategoryManage();
  click(action('game', 'delete'));
  click($('#save-category-manage'));
  const bin = store.recycleState.items;
  assert.equal(bin.length, 100);
  assert.deepEqual([bin[0].payload.name, bin[99].payload.name], ['g119', 'g20']);
  const order = binWithDeletedEntries([{ id: 'old' }], [{ id: 'a' }, { id: 'b' }], 3);
  assert.deepEqual(order.map((entry) => entry.id), ['b', 'a', 'old']);
});

test('the confirmation tells how many sounds go to the bin and how many old entries would be lost', () => {
  state.operationConfirmEnabled = true;
  fillCategory(store, 'life', ['a', 'b', '', 'c']);
  for (let i = 0; i < 99; i += 1) store.pushRecycleEntry(store.createRecycleEntry('bgm', { name: `t${i}` }));
  board.openCategoryManage();
  click(action('life', 'delete'));
  const text = $('#custom-confirm-modal .close-confirm-message').innerHTML.split('<br>');
  assert.deepEqual(text, ['确定要删除分类“生活”吗？', '', '保存后，该分类下的所有音效将被移动到回收站。', '该分类共有 3 个音效。', '回收站最多保留 100 条记录，保存后最早的 2 条将被永久删除。']);
  click($('#custom-confirm-cancel'));
  assert.ok(row('life'));
  const cases = [
    [['x', 0, { binSize: 10, pending: 0 }], 3],
    [['', 5, { binSize: 0, pending: 0 }], 4],
    [['x', 5, { binSize: 90, pending: 10 }], 5],
  ];
  for (const [args, lines] of cases) assert.equal(deleteConfirmMessage(...args).split('\n').length, lines);
  assert.match(deleteConfirmMessage('', 0, { binSize: 0, pending: 0 }), /“未命名分类”/);
  assert.match(deleteConfirmMessage('x', 5, { binSize: 90, pending: 10 }), /最早的 5 条/);
});

test('the last category cannot be deleted', () => {
  for (const id of ['hm', 'makeLaugh', 'game', 'life']) click(action(id, 'delete'));
  assert.deepEqual(rowIds(), ['host', 'diy']);
  click(action('diy', 'delete'));
  assert.deepEqual(rowIds(), ['host']);
  assert.equal(action('host', 'delete').disabled, true);
  board.deleteCategory('host');
  assert.equal(toasts().at(-1), '至少需要保留一个分类');
  assert.deepEqual(rowIds(), ['host']);
});

test('a restored sound of a deleted category lands in "diy"', () => {
  click(action('hm', 'delete'));
  click($('#save-category-manage'));
  const [entry] = store.recycleState.items;
  assert.equal(board.restoreRecycleItemById(entry.id), true);
  assert.equal(store.getCategoryList('diy')[0].name, 'hm-1');
});

test('names, colours and icons from data never become markup or style in the dialog', () => {
  Object.assign(live('host'), { name: '<img src=x onerror=alert(1)>', color: 'red" onclick="x', icon: '"><script>x</script>.png' });
  board.openCategoryManage();
  const body = $('#category-manage-body');
  assert.equal(body.querySelectorAll('[onerror], [onclick], script').length, 0);
  assert.equal(row('host').querySelector('.category-name-input').value, '<img src=x onerror=alert(1)>');
  assert.equal(row('host').querySelector('.category-color-input').value, '#2d2d2d');
  assert.equal(row('host').querySelector('.category-icon-img'), null);
  assert.equal(row('host').querySelector('.category-icon-none').textContent, '无');
  const color = row('host').querySelector('.category-color-input');
  color.value = '#ABCDEF';
  color.dispatchEvent(new window.Event('change', { bubbles: true }));
  assert.equal(board.tempCategories[0].color, '#abcdef');
  board.updateCategoryColor('host', 'red;position:fixed');
  board.updateCategoryIcon('host', '../secret.png');
  assert.equal(board.tempCategories[0].color, '#abcdef');
  assert.notEqual(board.tempCategories[0].icon, '../secret.png');
});

test('a save that fails keeps the dialog open and the library as it was', () => {
  click(action('hm', 'delete'));
  const real = store.categories.filter;
  const errors = [];
  const original = console.error;
  console.error = (...args) => errors.push(args);
  store.categories.filter = () => { throw new Error('boom'); };
  try {
    assert.equal(board.saveCategoryManage(), false);
  } finally {
    store.categories.filter = real;
    console.error = original;
  }
  assert.equal(errors[0][0], 'save category manage failed');
  assert.equal(toasts().at(-1), '分类保存失败，请重试');
  assert.equal(state.categoryManageOpen, true);
  assert.ok(store.getCategoryList('hm'));
  assert.equal(store.categories.length, 6);
});
