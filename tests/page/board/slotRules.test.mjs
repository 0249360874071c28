// The board's pure rules as tables: swap, move between categories, search
// filter, card texts, the menu's position clamp and the drag log.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { loadBoard, fillCategory, names } from './boardHarness.mjs';

const { store, state, board } = await loadBoard();
const { swapSlotPositions } = await import('../../../ui/js/board/slotReorder.js');
const { moveSlotBetweenLists } = await import('../../../ui/js/board/slotMove.js');
const { filterSlotsByQuery } = await import('../../../ui/js/board/slotFilter.js');
const { soundAttributePills, soundShortcutText } = await import('../../../ui/js/board/slotPills.js');
const { clampMenuPosition } = await import('../../../ui/js/board/menuPosition.js');
const { formatDragLogLine } = await import('../../../ui/js/board/dragLog.js');

const letters = (count) => Array.from({ length: count }, (_, i) => `s${i}`);

test('a swap exchanges exactly the two positions, in a new list', () => {
  const cases = [
    [['a', 'b', 'c', 'd'], 0, 3, ['d', 'b', 'c', 'a']],
    [['a', 'b', 'c', 'd'], 2, 1, ['a', 'c', 'b', 'd']],
    [letters(12), 1, 9, ['s0', 's9', 's2', 's3', 's4', 's5', 's6', 's7', 's8', 's1', 's10', 's11']],
  ];
  for (const [list, from, to, expected] of cases) {
    const swapped = swapSlotPositions(list, from, to);
    assert.deepEqual(swapped, expected);
    assert.notEqual(swapped, list);
  }
});

test('reorder by slot index: the full list is swapped, refusals are logged and change nothing', () => {
  const list = fillCategory(store, 'game', ['笑一个', 'x', '大笑', 'y', '笑死']);
  const [first, , third] = list;
  state.query = '笑';
  assert.deepEqual(board.getVisibleSounds('game').map((slot) => slot.name), ['笑一个', '大笑', '笑死']);
  assert.equal(board.reorderSoundWithinCategory('game', first.index, third.index), true);
  assert.deepEqual(names(store.getCategoryList('game')).slice(0, 5), ['大笑', 'x', '笑一个', 'y', '笑死']);
  state.query = '';
  const refusals = [
    ['nope', first.index, third.index, '分类不存在'],
    ['game', first.index, first.index, '起点和目标相同'],
    ['game', first.index, 99999, 'from=2 to=-1'],
  ];
  for (const [categoryId, from, to, reason] of refusals) {
    const before = names(store.getCategoryList('game'));
    assert.equal(board.reorderSoundWithinCategory(categoryId, from, to), false);
    assert.deepEqual(names(store.getCategoryList('game')), before);
    assert.match(board.boardState.dragDebugEntries.at(-1), new RegExp(`重排跳过.*原因:.*${reason}`));
  }
});

test('a move fills the first blank slot of the target or appends, and keeps the source at 40', () => {
  const slot = (name, src = name) => ({ index: Math.floor(Math.random() * 1e9) + 1000, name, src });
  const cases = [
    // [source length, target, moved?, source length after, what the target gains]
    { label: 'from 40 into a blank', source: 40, target: [slot('t'), slot('', ''), slot('', '')], moved: true, sourceAfter: 40, targetLength: 3 },
    { label: 'from 50 without padding', source: 50, target: [slot('', '')], moved: true, sourceAfter: 49, targetLength: 1 },
    { label: 'a src-only slot is not blank', source: 40, target: [slot('', 'file.mp3')], moved: true, sourceAfter: 40, targetLength: 2 },
    { label: 'full target without blanks', source: 40, target: Array.from({ length: 126 }, (_, i) => slot(`f${i}`)), moved: false, sourceAfter: 40, targetLength: 126 },
  ];
  for (const { label, source, target, moved, sourceAfter, targetLength } of cases) {
    const sourceList = fillCategory(store, 'life', ['moving'], source);
    const movedIndex = sourceList[0].index;
    const blank = target.find((entry) => !entry.name && !entry.src);
    assert.equal(moveSlotBetweenLists(sourceList, target, movedIndex), moved, label);
    assert.equal(sourceList.length, sourceAfter, label);
    assert.equal(target.length, targetLength, label);
    if (!moved) continue;
    const arrived = target.find((entry) => entry.name === 'moving');
    assert.equal(arrived.index, blank ? blank.index : movedIndex, `${label}: index`);
    if (source === 40) assert.equal(sourceList.at(-1).name, '', `${label}: new empty slot at the end`);
  }
});

test('moveSoundToCategory refuses the same category, unknown lists and unknown slots', () => {
  const list = fillCategory(store, 'life', ['a']);
  fillCategory(store, 'diy', []);
  const cases = [['life', 'life', list[0].index], ['life', 'nope', list[0].index], ['nope', 'diy', list[0].index], ['life', 'diy', 424242]];
  for (const [from, to, index] of cases) assert.equal(board.moveSoundToCategory(from, to, index), false);
  assert.equal(board.moveSoundToCategory('life', 'diy', list[0].index), true);
  assert.equal(store.getCategoryList('diy')[0].name, 'a');
  assert.match(board.boardState.dragDebugEntries.at(-1), /跨分类移动成功/);
});

test('the search text covers name, source, label, hotkeys, speed and volume', () => {
  const item = {
    name: 'Boom', src: 'boom.mp3', sourceLabel: '本地导入', part_shortcut: 'Ctrl+K',
    global_shortcut: 'Alt+F1', mystyle_speed: '1.5', mystyle_vol: '250',
  };
  const empty = { name: '', src: '', sourceLabel: '未设置' };
  const cases = [['', 2], ['  ', 2], ['boom', 1], ['BOOM.MP3', 1], ['导入', 1], ['ctrl+k', 1], ['alt+f1', 1], ['1.5', 1], ['250', 1], ['未设置', 1], ['nothing', 0]];
  for (const [query, count] of cases) assert.equal(filterSlotsByQuery([item, empty], query).length, count, query);
});

test('pills and the hotkey text of a card', () => {
  const cases = [
    [{}, []],
    [{ mystyle_speed_use: true, mystyle_speed: '1.5' }, ['速 1.5x']],
    [{ mystyle_vol_use: true, mystyle_vol: '250' }, ['音 250%']],
    [{ range: [1.25, 3.5] }, ['剪 2.3s']],
    [{ range: [3, 1] }, ['剪 0.0s']],
    [{ fadeInStatus: true }, ['淡入']],
    [{ fadeInStatus: true, range: [0, 2], mystyle_vol_use: true, mystyle_vol: '90', mystyle_speed_use: true, mystyle_speed: '0.5' }, ['速 0.5x', '音 90%', '剪 2.0s', '淡入']],
  ];
  for (const [item, texts] of cases) assert.deepEqual(soundAttributePills(item).map((pill) => pill.text), texts);
  const item = { part_shortcut: 'ctrl+k', global_shortcut: 'alt+shift+g' };
  const modes = [['part', 'Ctrl+K'], ['global', 'Alt+Shift+G'], ['none', 'Alt+Shift+G']];
  for (const [mode, text] of modes) assert.equal(soundShortcutText(item, mode), text);
  assert.equal(soundShortcutText({ part_shortcut: 'F2' }, 'none'), 'F2');
  assert.equal(soundShortcutText({ part_shortcut: 'F2' }, 'global'), '');
});

test('the menu stays 10 px inside the window', () => {
  const cases = [
    [20, 30, 944, 608, 20, 30],
    [900, 590, 944, 608, 744, 310],
    [744, 310, 944, 608, 744, 310],
    [745, 311, 944, 608, 744, 310],
    [50, 50, 150, 200, 0, 0],
  ];
  for (const [x, y, width, height, left, top] of cases) {
    assert.deepEqual(clampMenuPosition(x, y, width, height), { left, top }, `${x},${y} in ${width}x${height}`);
  }
});

test('drag log lines name the slots and keep the last eight', () => {
  const lookup = (index) => ({ 5: { name: '鼓' }, 6: { name: '' } })[index];
  const at = new Date(2024, 0, 2, 9, 5, 7);
  const cases = [
    ['开始拖拽', { categoryId: 'host', dragIndex: 5 }, '09:05:07 开始拖拽 | 分类:host | 拖拽:鼓(#5)'],
    ['释放命中', { dragIndex: 6, targetIndex: 9, reason: 'r' }, '09:05:07 释放命中 | 拖拽:空白(#6) | 目标:#9 | 原因:r'],
    ['释放分类', { targetCategoryId: 'diy' }, '09:05:07 释放分类 | 到分类:diy'],
  ];
  for (const [stage, details, line] of cases) assert.equal(formatDragLogLine(stage, details, at, lookup), line);
  board.boardState.dragDebugEntries.length = 0;
  for (let i = 1; i <= 9; i += 1) board.pushSoundDragDebug(`stage${i}`, {});
  const kept = board.boardState.dragDebugEntries;
  assert.equal(kept.length, 8);
  assert.match(kept[0], /stage2$/);
  assert.match(kept[7], /stage9$/);
  state.route = 'my-sounds';
  board.pushSoundDragDebug('最后', {});
  const status = document.querySelector('#menu-state');
  assert.match(status.textContent, /最后$/);
  assert.equal(status.title.split('\n').length, 8);
});
