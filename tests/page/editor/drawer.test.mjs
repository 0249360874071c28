// The editor drawer on the real page: filling, the cut tab, saving, the
// shortcut checks, keys, clearing, deleting and resetting.
import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { loadEditorPage, $, setField, setChecked, press, pressData, keyDown, answerDialog } from './fixtures.mjs';
import { watchRealPlayers } from '../helpers/realPlayers.mjs';

const { hooks, state, store, bgm, playback, editor } = await loadEditorPage();
const { replacePageHooksForTest } = hooks;
const { getShortcutCaptureTarget } = await import('../../../ui/js/hotkeys/editorCapture.js');

const players = await watchRealPlayers(window);
// The sounds here last 12.3 s as far as the real length measurement can tell.
players.media.defaultDuration = 12.3;
const calls = { played: players.started, saves: 0, get hints() { return state.saveDiyTimes - hintsBefore; } };
let hintsBefore = 0;
replacePageHooksForTest({
  scheduleAppStoreSave: () => { calls.saves += 1; },
  renderMySoundsModule: () => {},
  renderBgMusicPage: () => {},
});

function sound(name, extra = {}) {
  return Object.assign(store.createSoundItem(name), extra);
}

let host;
beforeEach(() => {
  editor.closeEditor();
  players.reset();
  calls.saves = 0;
  hintsBefore = Number(state.saveDiyTimes) || 0;
  Object.assign(state, { theme: 'theme3', shortcutType: 'global', editorCutTimeDisplay: 'seconds', operationConfirmEnabled: true, clipboard: null });
  Object.assign(playback.soundState, { currentId: null, isPlaying: false, clipStart: 0, clipEnd: 0 });
  host = [
    sound('掌声', { duration: 12.3, rangeMax: 12.3, global_shortcut: 'Ctrl+K' }),
    sound('鼓', { part_shortcut: 'W' }),
    sound(''),
  ];
  store.setCategoryList('host', host);
  bgm.bgmState.playlist = [];
  bgm.bgmState.currentId = null;
  store.recycleState.items.length = 0;
  window.confirm = () => false;
});

function openFirst(item = host[0]) {
  assert.equal(editor.openEditor('host', item.index, 'edit', 'sound'), true);
}

test('opening fills the drawer from the item and a missing item opens nothing', () => {
  assert.equal(editor.openEditor('host', 999999), false);
  assert.equal(state.editorOpen, false);
  openFirst();
  assert.equal(state.editorOpen, true);
  assert.equal($('editor-drawer').classList.contains('hidden'), false);
  assert.equal($('editor-mask').classList.contains('hidden'), false);
  assert.equal($('editor-title').textContent, '编辑音效');
  assert.equal($('edit-name').value, '掌声');
  assert.equal($('edit-name-counter').textContent, '2/10');
  assert.equal($('edit-global-shortcut').value, 'Ctrl+K');
  assert.equal($('edit-use-global').checked, true);
  assert.equal($('edit-use-part').checked, false);
  assert.equal($('cut-summary').textContent, '总时长 12.3s，当前剪辑 12.3s');
  assert.deepEqual([...$('editor-tabs').children].map((tab) => tab.textContent), ['基础设置', '快捷键', '剪辑', '个性化']);
  assert.match($('editor-base-meta').textContent, /快捷键Ctrl\+K/);
  assert.equal($('edit-bg-color').value, '#2d2d2d');
});

test('tabs switch panels and the mode pill follows the hotkey mode', () => {
  openFirst();
  click(document.querySelector('[data-editor-tab="cut"]'));
  assert.equal(state.editorTab, 'cut');
  assert.equal($('panel-cut').classList.contains('active'), true);
  assert.equal($('panel-base').classList.contains('active'), false);
  state.shortcutType = 'part';
  editor.syncEditorShortcutModePill();
  assert.equal($('editor-shortcut-mode-pill').className, 'editor-mode-pill part');
  assert.equal($('editor-shortcut-mode-pill').textContent, '当前生效: 局部');
});

function click(element) {
  element.dispatchEvent(new window.MouseEvent('click', { bubbles: true, cancelable: true }));
}

test('start nudges past the end swap the two ends', () => {
  openFirst();
  setField('edit-cut-start', '4');
  setField('edit-cut-end', '4.1');
  assert.equal($('edit-has-cut').checked, true);
  pressData('data-editor-cut-step', 'start');
  assert.deepEqual([$('edit-cut-start').value, $('edit-cut-end').value, $('edit-has-cut').checked], ['4.1', '4.1', false]);
  pressData('data-editor-cut-step', 'start');
  assert.deepEqual([$('edit-cut-start').value, $('edit-cut-end').value, $('edit-has-cut').checked], ['4.1', '4.2', true]);
});

test('typing applies once both fields parse; commit applies defaults', () => {
  openFirst();
  setField('edit-cut-start', '', 'input');
  setField('edit-cut-start', '1', 'input');
  // Applied at once, but the field keeps what was typed until it is committed.
  assert.equal($('edit-cut-start').value, '1');
  assert.equal($('cut-summary').textContent, '总时长 12.3s，当前剪辑 11.3s');
  setField('edit-cut-start', '1', 'change');
  assert.equal($('edit-cut-start').value, '1.0');
  setField('edit-cut-end', 'zz', 'change');
  assert.equal($('edit-cut-end').value, '12.3');
});

test('a half-typed end below the start waits for the commit instead of swapping the ends', () => {
  openFirst();
  setField('edit-cut-start', '5', 'change');
  setField('edit-cut-end', '', 'input');
  setField('edit-cut-end', '1', 'input');
  assert.deepEqual([$('edit-cut-start').value, $('edit-cut-end').value], ['5.0', '1'], 'the start stays while "1" is typed');
  setField('edit-cut-end', '10', 'input');
  assert.deepEqual([$('edit-cut-start').value, $('edit-cut-end').value], ['5.0', '10']);
  assert.equal($('cut-summary').textContent, '总时长 12.3s，当前剪辑 5.0s');
  // A committed end below the start still swaps the two.
  setField('edit-cut-end', '2', 'change');
  assert.deepEqual([$('edit-cut-start').value, $('edit-cut-end').value], ['2.0', '5.0']);
});

test('switching the time format rewrites the fields and is stored', () => {
  openFirst();
  setField('edit-cut-start', '65');
  setField('edit-cut-end', '1:10');
  pressData('data-cut-time-format', 'clock');
  assert.equal(state.editorCutTimeDisplay, 'clock');
  // 12.3 s sound: both ends clamp to the end.
  assert.equal($('edit-cut-start').value, '00:00:12.3');
  assert.equal($('edit-cut-start').getAttribute('placeholder'), '00:00:00.0');
  assert.equal(calls.saves, 1);
  pressData('data-cut-time-format', 'clock');
  assert.equal(calls.saves, 1);
});

test('presets on a short sound that cover it all untick the switch', () => {
  const short = sound('短', { duration: 2, rangeMax: 2 });
  host.push(short);
  openFirst(short);
  for (const preset of ['middle-5', 'outro-3', 'full']) {
    pressData('data-editor-cut-preset', preset);
    assert.deepEqual([$('edit-cut-start').value, $('edit-cut-end').value, $('edit-has-cut').checked], ['0.0', '2.0', false], preset);
  }
  pressData('data-editor-cut-preset', 'intro-1');
  assert.equal($('edit-has-cut').checked, true);
  press('clear-cut-sound');
  assert.deepEqual([$('edit-cut-end').value, $('edit-has-cut').checked], ['2.0', false]);
});

test('an item without a duration clamps to nothing and saves uncut', () => {
  const unknown = sound('无时长', { duration: 0, rangeMax: 0 });
  host.push(unknown);
  openFirst(unknown);
  assert.equal($('cut-summary').textContent, '当前音效暂无可用时长，导入或试听后会自动更新。');
  setField('edit-cut-start', '1');
  setField('edit-cut-end', '2');
  setChecked('edit-has-cut', true);
  press('editor-save');
  assert.equal(unknown.range, false);
});

test('saving writes the normalised fields into the item and closes', async () => {
  openFirst();
  setField('edit-name', '  新名字 ', 'input');
  setField('edit-cut-start', '2');
  setField('edit-cut-end', '5');
  setChecked('edit-fade-in', true);
  setField('edit-fade-in-time', '333');
  setChecked('edit-use-speed', true);
  setField('edit-speed', '9');
  setChecked('edit-use-sound-vol', true);
  setField('edit-sound-vol', '149.6');
  press('editor-save');
  const item = host[0];
  assert.equal(state.editorOpen, false);
  assert.deepEqual(
    [item.name, item.range, item.fadeInStatus, item.fadeInTime, item.mystyle_speed_use, item.mystyle_speed, item.mystyle_vol, item.global_shortcut, item.duration],
    ['新名字', [2, 5], true, 350, true, '2.0', '150', 'Ctrl+K', 12.3],
  );
  await players.settlePlayers();
  assert.ok(calls.played.length > 0, 'style changes previewed');
  assert.equal(calls.hints, 1);
  assert.ok(calls.saves >= 1);
});

test('a name of spaces empties the slot; closing without saving keeps the item', () => {
  openFirst();
  setField('edit-name', '改了', 'input');
  keyDown({ key: 'Escape' });
  assert.equal(state.editorOpen, false);
  assert.equal(host[0].name, '掌声');
  openFirst();
  setField('edit-name', '   ', 'input');
  press('editor-save');
  assert.equal(host[0].name, '');
});

test('shortcut refusals keep the drawer open on the shortcut tab', () => {
  const cases = [
    [{ usePart: true, part: '' }, '已启用局部快捷键，但还没有录入组合键。'],
    [{ usePart: true, part: 'Ctrl+K' }, '同一个音效的局部快捷键和全局快捷键不能设置成同一组按键。'],
  ];
  for (const [fields, tip] of cases) {
    openFirst();
    $('edit-use-part').checked = fields.usePart;
    $('edit-part-shortcut').value = fields.part;
    press('editor-save');
    assert.equal(state.editorOpen, true);
    assert.equal(state.editorTab, 'shortcut');
    assert.equal($('shortcut-capture-tip').textContent, tip);
    editor.closeEditor();
  }
});

test('a conflict with another slot asks; declining keeps both, agreeing moves the key', () => {
  const questions = [];
  let answer = false;
  window.confirm = (question) => { questions.push(question); return answer; };
  openFirst();
  $('edit-use-part').checked = true;
  $('edit-part-shortcut').value = 'W';
  keyDown({ key: 's', ctrlKey: true });
  assert.deepEqual(questions, ['局部快捷键 W 已被「鼓」占用，是否解除对方绑定并继续保存？']);
  assert.equal(state.editorOpen, true);
  assert.equal(state.editorTab, 'shortcut');
  assert.equal(host[1].part_shortcut, 'W');
  answer = true;
  const event = keyDown({ key: 'S', ctrlKey: true });
  assert.equal(event.defaultPrevented, true);
  assert.equal(state.editorOpen, false);
  assert.equal(host[0].part_shortcut, 'W');
  assert.equal(host[1].part_shortcut, '');
});

test('Ctrl+S saves while a shortcut is being recorded, and the press fires no hotkey', async () => {
  host[1].global_shortcut = 'Ctrl+S';
  openFirst();
  click(document.querySelector('[data-editor-tab="shortcut"]'));
  press('capture-part-shortcut');
  assert.equal(getShortcutCaptureTarget(), 'part');
  const event = keyDown({ key: 's', ctrlKey: true });
  assert.equal(event.defaultPrevented, true);
  assert.equal(state.editorOpen, false, 'saved and closed');
  assert.equal(host[0].part_shortcut, '', 'Ctrl+S was not recorded');
  assert.equal(getShortcutCaptureTarget(), null);
  await players.settlePlayers?.();
  await new Promise((resolve) => setTimeout(resolve, 0));
  assert.deepEqual(calls.played, [], 'no hotkey fired by the saving press');
});

test('unticking the enable box of the field being recorded ends its recording', () => {
  openFirst();
  click(document.querySelector('[data-editor-tab="shortcut"]'));
  press('capture-part-shortcut');
  setChecked('edit-use-part', true);
  assert.equal(getShortcutCaptureTarget(), 'part', 'ticking keeps the recording');
  setChecked('edit-use-part', false);
  assert.equal(getShortcutCaptureTarget(), null);
  keyDown({ key: 'F7' });
  assert.deepEqual([$('edit-part-shortcut').value, $('edit-use-part').checked], ['', false]);
});

test('the Command key does not save and Escape waits for a running capture', () => {
  openFirst();
  keyDown({ key: 's', metaKey: true });
  assert.equal(state.editorOpen, true);
  click(document.querySelector('[data-editor-tab="shortcut"]'));
  press('capture-part-shortcut');
  assert.equal(getShortcutCaptureTarget(), 'part');
  keyDown({ key: 'Escape' });
  assert.equal(state.editorOpen, true);
  keyDown({ key: 'Escape' });
  assert.equal(state.editorOpen, false);
});

test('deleting a slot recycles it; clearing an empty slot only saves', () => {
  openFirst();
  press('editor-delete');
  assert.equal(answerDialog(true), true);
  assert.equal(host.length, 2);
  assert.equal(store.recycleState.items[0].kind, 'sound');
  assert.equal(store.recycleState.items[0].name, '掌声');
  assert.equal(calls.hints, 1);
  assert.equal(state.editorOpen, false);
  const empty = host[1];
  openFirst(empty);
  press('editor-clear');
  answerDialog(true);
  assert.equal(store.recycleState.items.length, 1);
  assert.equal(calls.hints, 1);
  assert.ok(calls.saves >= 2);
});

test('deleting the only track clears it and unloads it when current', () => {
  const track = bgm.createBgmTrack('片头', { audioUrl: 'https://example.test/a.mp3', duration: 5 });
  bgm.bgmState.playlist = [track];
  bgm.bgmState.currentId = track.index;
  assert.equal(editor.openEditor('bgm', track.index, 'edit', 'bgm'), true);
  assert.equal($('editor-title').textContent, '编辑背景音乐');
  assert.equal($('editor-replace-file').disabled, true);
  press('editor-delete');
  answerDialog(true);
  assert.equal(bgm.bgmState.playlist.length, 1);
  assert.deepEqual([track.name, track.audioUrl, track.sourceLabel, track.type], ['', '', '未设置', 'bgm']);
  assert.equal(bgm.bgmState.currentId, null);
  assert.equal(players.bgmAudio.getAttribute('src'), null, 'the deleted current track is unloaded');
  assert.equal(store.recycleState.items.length, 0);
});

test('reset gives the built-in clip of the position, or an empty slot past the list', () => {
  const names = store.soundSourceNames.host;
  const list = names.map((name) => sound(name));
  const extra = sound('自定义', { bgColor: '#123456' });
  list[0].name = '改过';
  list.push(extra);
  store.setCategoryList('host', list);
  assert.equal(editor.openEditor('host', list[0].index), true);
  press('editor-reset-sound');
  answerDialog(true);
  assert.equal(list[0].name, names[0]);
  assert.equal(state.editorOpen, true);
  assert.equal(editor.openEditor('host', extra.index), true);
  press('editor-reset-sound');
  answerDialog(true);
  assert.deepEqual([extra.name, extra.src, extra.bgColor], ['', '', '']);
});

test('copy puts the item on the board clipboard and keeps the drawer open', () => {
  openFirst();
  press('editor-copy');
  assert.equal(state.clipboard.name, '掌声');
  assert.equal(state.clipboard.sourceType, 'sound');
  assert.equal(state.editorOpen, true);
});

test('preview plays a copy with the drawer values; the item stays unchanged', async () => {
  openFirst();
  setChecked('edit-use-speed', true);
  setField('edit-speed', '1.5');
  calls.played.length = 0;
  press('editor-preview-play');
  await players.settlePlayers();
  const [item] = calls.played;
  assert.deepEqual([item.index, item.mystyle_speed, item.range], [host[0].index, '1.5', false]);
  assert.notEqual(item, host[0]);
  assert.equal(host[0].mystyle_speed, '1.0');
  setField('edit-cut-start', '1');
  setChecked('edit-has-cut', false);
  calls.played.length = 0;
  press('preview-cut-sound');
  await players.settlePlayers();
  assert.deepEqual(calls.played[0].range, [0, 12.3]);
  playback.soundState.isPlaying = true;
  press('editor-preview-play');
  assert.equal(playback.soundState.currentId, null, 'a press while it plays stops it');
});

test('after a save the current sound is restarted while playing, else its clip is recomputed', () => {
  const item = host[0];
  playback.soundState.currentId = item.index;
  playback.soundState.clipEnd = 9;
  editor.syncCurrentSoundAfterEditorSave(item);
  assert.deepEqual([playback.soundState.clipStart, playback.soundState.clipEnd], [0, 0]);
  item.range = [1, 4];
  playback.soundState.isPlaying = true;
  calls.played.length = 0;
  editor.syncCurrentSoundAfterEditorSave(item);
  return players.settlePlayers().then(() => {
    assert.equal(calls.played.at(-1)?.index, item.index);
  });
});

test('theme colours saved untouched follow the theme; a custom text colour stays', () => {
  state.theme = 'theme1';
  host[0].bgColor = '#2D2D2D';
  host[0].textColor = '#E0E0E0';
  openFirst();
  assert.equal($('edit-bg-color').value, '#2d2d2d');
  press('editor-save');
  assert.deepEqual([host[0].bgColor, host[0].textColor], ['', '']);
  state.theme = 'theme3';
  host[0].bgColor = '#2d2d2d';
  host[0].textColor = '#123456';
  openFirst();
  press('editor-save');
  assert.deepEqual([host[0].bgColor, host[0].textColor], ['', '#123456']);
  openFirst();
  setField('edit-bg-color', '#abcdef', 'input');
  press('editor-save');
  assert.equal(host[0].bgColor, '#abcdef');
});
