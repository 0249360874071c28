// The context menu of a card and the slot operations behind it: copy, paste,
// import into a slot, clear, delete into the recycle bin, append.
import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { loadBoard, fillCategory, MEDIA_ROOT } from './boardHarness.mjs';
import { click, settle } from '../helpers/pageDom.mjs';

const savedFiles = [];
const { store, state, board, pageHooks, players, played, host, window, document } = await loadBoard({
  answers: {
    save_media_asset: ({ request }) => {
      savedFiles.push(request);
      return { mediaPath: `sounds/1700000000000-${request.filename}`, filePath: `/media/sounds/1700000000000-${request.filename}` };
    },
  },
});
const { editorState } = await import('../../../ui/js/editor/editorState.js');
const { closeEditor } = await import('../../../ui/js/editor/drawerOpen.js');
const $ = (selector) => document.querySelector(selector);
const menu = () => $('#sound-context-menu');
const entry = (action) => menu().querySelector(`[data-sound-menu-action="${action}"]`);
const toasts = () => [...document.querySelectorAll('.toast-item')].map((toast) => toast.textContent);

function rightClick(index, x, y) {
  const node = $(`#sounds-grid .sound[data-sound-index="${index}"]`);
  node.dispatchEvent(new window.MouseEvent('contextmenu', { bubbles: true, cancelable: true, clientX: x, clientY: y, button: 2 }));
}

function runMenu(index, action) {
  rightClick(index, 50, 50);
  click(entry(action));
}

let list;
beforeEach(() => {
  state.category = 'host';
  state.route = 'my-sounds';
  state.clipboard = null;
  state.operationConfirmEnabled = false;
  store.recycleState.items.length = 0;
  document.querySelectorAll('.toast-item').forEach((toast) => toast.remove());
  list = fillCategory(store, 'host', ['鼓', '', '锣']);
  pageHooks.renderMySoundsModule();
});

test('the menu lists its entries in order, with the disabled ones marked, and stays inside the window', () => {
  window.innerWidth = 944;
  window.innerHeight = 608;
  rightClick(list[1].index, 900, 590);
  assert.equal(menu().classList.contains('hidden'), false);
  assert.deepEqual([menu().style.left, menu().style.top], ['744px', '310px']);
  const items = [...menu().children].map((node) => (node.classList.contains('sound-context-divider') ? '-' : `${node.textContent}${node.disabled ? '(x)' : ''}`));
  assert.deepEqual(items, ['播放音效', '编辑音效', '导入音效', '-', '复制音效(x)', '粘贴音效(x)', '-', '清空信息(x)', '删除按钮', '在末尾添加空白按钮']);
  click(document.body);
  assert.ok(menu().classList.contains('hidden'));
  assert.equal(menu().innerHTML, '');
});

test('a disabled entry does nothing; the menu follows the category limit', () => {
  rightClick(list[1].index, 10, 10);
  click(entry('copy'));
  assert.equal(state.clipboard, null);
  fillCategory(store, 'host', ['a'], 126);
  pageHooks.renderMySoundsModule();
  rightClick(store.getCategoryList('host')[0].index, 10, 10);
  assert.ok(entry('append').disabled);
});

test('copy, paste and paste again; a copied music track keeps the slot a sound', () => {
  list[0].part_shortcut = 'F5';
  runMenu(list[0].index, 'copy');
  assert.equal(toasts().at(-1), '复制成功');
  runMenu(list[1].index, 'paste');
  assert.equal(list[1].name, '鼓');
  assert.equal(list[1].part_shortcut, 'F5');
  assert.equal(toasts().at(-1), '粘贴成功');
  rightClick(list[2].index, 10, 10);
  assert.equal(entry('paste').disabled, false, 'the clipboard stays filled after a paste');
  state.clipboard = store.buildSoundClipboardPayload({ index: 777, name: '背景曲', type: 'bgm', src: 'x.mp3' }, 'bgm');
  const index = list[2].index;
  runMenu(index, 'paste');
  assert.deepEqual([list[2].name, list[2].index, list[2].type], ['背景曲', index, 'sound']);
  assert.equal(toasts().at(-1), '已将背景音乐复制到我的音效。');
  assert.ok(state.saveDiyTimes >= 2, 'pastes count as structural edits');
});

test('deleting a named button: emptied in place up to 40 slots, removed above; an empty button adds no bin entry', () => {
  const index = list[0].index;
  runMenu(index, 'delete');
  assert.equal(store.getCategoryList('host').length, 40);
  assert.deepEqual([list[0].index, list[0].name, list[0].src], [index, '', '']);
  assert.equal(store.recycleState.items.length, 1);
  const [binned] = store.recycleState.items;
  assert.deepEqual([binned.kind, binned.categoryId, binned.soundIndex, binned.order, binned.name, binned.payload.name], ['sound', 'host', index, 0, '鼓', '鼓']);
  runMenu(list[1].index, 'delete');
  assert.equal(store.recycleState.items.length, 1);

  const long = fillCategory(store, 'host', ['a', 'b'], 41);
  pageHooks.renderMySoundsModule();
  runMenu(long[1].index, 'delete');
  assert.equal(store.getCategoryList('host').length, 40);
  assert.deepEqual(store.getCategoryList('host').slice(0, 2).map((slot) => slot.name), ['a', '']);
});

test('deleting or clearing the playing sound stops the player', async () => {
  await players.engine.playSoundEntity(list[0]);
  assert.equal(players.soundState.currentId, list[0].index);
  const hintBefore = state.saveDiyTimes;
  runMenu(list[0].index, 'clear');
  assert.equal(players.soundState.currentId, null);
  assert.equal(store.recycleState.items.length, 0, 'clearing adds no bin entry');
  assert.equal(state.saveDiyTimes, hintBefore, 'the menu\'s clear is no structural edit');
  assert.equal(list[0].name, '');
  await players.engine.playSoundEntity(list[2]);
  assert.equal(players.soundState.currentId, list[2].index);
  runMenu(list[2].index, 'delete');
  assert.equal(players.soundState.currentId, null);
});

test('with confirmations on, clear and delete wait for the dialog', () => {
  state.operationConfirmEnabled = true;
  runMenu(list[0].index, 'clear');
  assert.equal(list[0].name, '鼓');
  assert.match($('#editor-confirm-modal').textContent, /确定要清空此音效的所有信息吗？/);
  click($('#editor-confirm-cancel'));
  assert.equal(list[0].name, '鼓');
  runMenu(list[0].index, 'delete');
  assert.match($('#editor-confirm-modal').textContent, /确定要删除此按钮吗？/);
  click($('#editor-confirm-ok'));
  assert.equal(list[0].name, '');
  assert.equal(store.recycleState.items.length, 1);
});

test('toggle-play plays, edit opens the editor, append adds to the slot\'s category', async () => {
  players.reset();
  played.length = 0;
  runMenu(list[0].index, 'toggle-play');
  await players.settlePlayers();
  runMenu(list[0].index, 'edit');
  runMenu(list[0].index, 'append');
  assert.deepEqual(played, [list[0].index]);
  assert.deepEqual([state.editorOpen, editorState.sourceType, editorState.categoryId, editorState.index], [true, 'sound', 'host', list[0].index]);
  closeEditor();
  assert.equal(store.getCategoryList('host').length, 41);
});

// Node's File, which can hand out its bytes as the web view's does.
function chooseFile(file) {
  const input = $('#sound-file-input');
  Object.defineProperty(input, 'files', { value: [file], configurable: true });
  input.dispatchEvent(new window.Event('change'));
}

test('importing files into slots: names lose only the last extension; hotkeys and cut stay', async () => {
  const cases = [['晚安.mp3', '晚安'], ['a.b.wav', 'a.b'], ['noext', 'noext']];
  for (const [fileName, name] of cases) {
    Object.assign(list[0], { part_shortcut: 'F7', range: [0.5, 1.5], bgColor: '#123456' });
    const fileCount = savedFiles.length;
    runMenu(list[0].index, 'import');
    chooseFile(new File([new Uint8Array([1, 2, 3])], fileName, { type: 'audio/mpeg' }));
    assert.equal(board.boardState.importTargetIndex, null, 'the target is cleared once the import started');
    await settle();
    await settle();
    assert.equal(savedFiles.length, fileCount + 1);
    assert.deepEqual(savedFiles.at(-1), { kind: 'sound', filename: fileName, bytes: [1, 2, 3] });
    assert.deepEqual(
      [list[0].name, list[0].src, list[0].sourceLabel, list[0].mediaPath, list[0].part_shortcut, list[0].range, list[0].bgColor],
      [name, fileName, '本地导入', `sounds/1700000000000-${fileName}`, 'F7', [0.5, 1.5], '#123456'],
    );
    assert.equal(list[0].filePath, `${MEDIA_ROOT}/sounds/1700000000000-${fileName}`);
  }
  assert.equal($('#sound-file-input').value, '');
});

test('an import whose save fails still fills the slot for this run, from memory', async () => {
  const { invoke } = host;
  host.invoke = (command, args) => (command === 'save_media_asset' ? Promise.reject(new Error('disk full')) : invoke(command, args));
  const errors = [];
  const original = console.error;
  console.error = (...args) => errors.push(args);
  try {
    runMenu(list[1].index, 'import');
    chooseFile(new File([new Uint8Array([9])], 'x.ogg'));
    await settle();
    await settle();
  } finally {
    console.error = original;
    host.invoke = invoke;
  }
  assert.deepEqual([list[1].name, list[1].mediaPath, list[1].filePath], ['x', '', '']);
  assert.match(list[1].audioUrl, /^blob:/);
  assert.ok(errors.some(([tag]) => tag === 'save_media_asset failed'));
});
