// Recording hotkeys in the editor's shortcut tab and on the settings page.
import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { installPageDom, importUi, click, settle, drain } from '../helpers/pageDom.mjs';
import { watchRealPlayers } from '../helpers/realPlayers.mjs';
import { createFakeDeskHost } from '../helpers/fakeDeskHost.mjs';
import { installLibrary, keyDown, slot, track } from './fixtures.mjs';

const host = createFakeDeskHost();
installPageDom({ deskHost: host });
const { replacePageHooksForTest, pageHooks } = await importUi('shell/pageHooks.js');
const { state, settingsState } = await importUi('shell/state.js');
const { collectDomElements, dom } = await importUi('shell/dom.js');
collectDomElements();
const { pageReady } = await importUi('main.js');
await pageReady;
const hotkeys = await importUi('hotkeys/index.js');
const { buildDefaultAppShortcuts, shortcutCaptureState, settingsShortcutState, CAPTURE_TIP, SAME_KEYS_TIP } = hotkeys;

const $ = (selector) => document.querySelector(selector);
const questions = [];
let answer = false;
window.confirm = (question) => { questions.push(question); return answer; };
let saves = 0;
const { editorState } = await importUi('editor/editorState.js');
const { started } = await watchRealPlayers(window);
replacePageHooksForTest({
  scheduleAppStoreSave: () => { saves += 1; },
  renderSettingsPage: () => { dom.settingsPanel.innerHTML = hotkeys.renderAppShortcutSection(); },
});
const library = await installLibrary({
  categories: { host: [slot(1, '掌声', { part: 'Q', global: 'Ctrl+K' }), slot(2, '鼓', { part: 'W', global: 'Ctrl+D' })] },
  playlist: [track(300, '片头', { part: 'Ctrl+K' })],
});

function drawEditorShortcutTab(values) {
  dom.editorDrawer.innerHTML = `
    <input id="edit-use-global" type="checkbox"><input id="edit-global-shortcut" readonly>
    <button id="capture-global-shortcut">开始录制</button>
    <input id="edit-use-part" type="checkbox"><input id="edit-part-shortcut" readonly>
    <button id="capture-part-shortcut">开始录制</button>
    <div id="shortcut-capture-tip"></div><div id="editor-base-meta"></div>`;
  $('#edit-global-shortcut').value = values.global;
  $('#edit-part-shortcut').value = values.part;
}

beforeEach(() => {
  questions.length = 0;
  answer = false;
  saves = 0;
  host.log.length = 0;
  hotkeys.setShortcutCaptureState(null);
  hotkeys.setSettingsShortcutCaptureAction(null);
  Object.assign(state, { shortcutType: 'global', editorOpen: false, editorTab: 'base', route: 'my-sounds' });
  state.appShortcuts = { ...buildDefaultAppShortcuts(), bgm_next: 'Ctrl+N' };
  library.soundsByCategory.host[0].global_shortcut = 'Ctrl+K';
  library.soundsByCategory.host[1].global_shortcut = 'Ctrl+D';
});

function openEditorOn(index) {
  const edited = library.soundsByCategory.host.find((item) => item.index === index);
  Object.assign(editorState, { sourceType: 'sound', categoryId: 'host', index });
  Object.assign(state, { editorOpen: true, editorTab: 'shortcut' });
  drawEditorShortcutTab({ global: edited.global_shortcut, part: edited.part_shortcut });
}

test('a capture button starts and stops recording its field', () => {
  openEditorOn(2);
  hotkeys.toggleShortcutCapture('global');
  assert.equal(shortcutCaptureState.target, 'global');
  assert.equal($('#capture-global-shortcut').textContent, '录制中');
  assert.ok($('#capture-global-shortcut').classList.contains('active'));
  assert.equal($('#capture-part-shortcut').textContent, '开始录制');
  assert.equal($('#shortcut-capture-tip').textContent, CAPTURE_TIP);
  hotkeys.toggleShortcutCapture('part');
  assert.equal(shortcutCaptureState.target, 'part');
  hotkeys.toggleShortcutCapture('part');
  assert.equal(shortcutCaptureState.target, null);
  assert.equal($('#shortcut-capture-tip').textContent, '');
});

test('modifier keys alone, the Super key and AltGr never record a shortcut', () => {
  openEditorOn(2);
  hotkeys.setShortcutCaptureState('global');
  for (const init of [{ key: 'Control', ctrlKey: true }, { key: 'Super' }, { key: 'Meta', metaKey: true }, { key: 'AltGraph' }, { key: 'OS' }, { key: '+', ctrlKey: true }]) {
    const event = keyDown(document.body, init);
    assert.equal(event.defaultPrevented, true);
  }
  assert.equal(shortcutCaptureState.target, 'global');
  assert.equal($('#edit-global-shortcut').value, 'Ctrl+D');
});

test('the other field\'s combination is refused with a tip', () => {
  openEditorOn(2);
  hotkeys.setShortcutCaptureState('part');
  keyDown(document.body, { key: 'd', ctrlKey: true });
  assert.equal($('#shortcut-capture-tip').textContent, SAME_KEYS_TIP);
  assert.equal(shortcutCaptureState.target, 'part');
  assert.equal($('#edit-part-shortcut').value, 'W');
});

test('taking a combination from an action or another slot asks first', () => {
  openEditorOn(2);
  hotkeys.setShortcutCaptureState('global');
  state.appShortcuts.bgm_next = 'Ctrl+K';

  keyDown(document.body, { key: 'k', ctrlKey: true });
  assert.deepEqual(questions, ['快捷键 Ctrl+K 已被 快捷键设置 的「背景音乐下一曲」占用，是否解除占用并继续使用？']);
  assert.equal(state.appShortcuts.bgm_next, 'Ctrl+K');
  assert.equal(shortcutCaptureState.target, 'global');

  answer = true;
  keyDown(document.body, { key: 'k', ctrlKey: true });
  assert.equal(questions[2], '快捷键 Ctrl+K 已被 我的音效 的「掌声」占用，是否解除占用并继续使用？');
  assert.equal(state.appShortcuts.bgm_next, '');
  assert.equal(library.soundsByCategory.host[0].global_shortcut, '');
  // Only the local field of the track holds Ctrl+K: a different field, no question.
  assert.equal(questions.length, 3);
  assert.equal($('#edit-global-shortcut').value, 'Ctrl+K');
  assert.equal($('#edit-use-global').checked, true);
  assert.equal(shortcutCaptureState.target, null);
  // The drawer's information card shows the new key.
  assert.match($('#editor-base-meta').textContent, /快捷键Ctrl\+K/);
  assert.equal(saves, 0, 'nothing is saved until the editor is saved');
});

test('Escape stops, Backspace clears, and the capture ends when the editor is not on its tab', () => {
  openEditorOn(2);
  hotkeys.setShortcutCaptureState('global');
  keyDown(document.body, { key: 'Escape' });
  assert.equal(shortcutCaptureState.target, null);
  assert.equal($('#edit-global-shortcut').value, 'Ctrl+D');
  hotkeys.setShortcutCaptureState('global');
  $('#edit-use-global').checked = true;
  keyDown(document.body, { key: 'Backspace' });
  assert.equal($('#edit-global-shortcut').value, '');
  assert.equal($('#edit-use-global').checked, false);
  hotkeys.setShortcutCaptureState('part');
  state.editorTab = 'cut';
  keyDown(document.body, { key: 'x' });
  assert.equal($('#edit-part-shortcut').value, 'W');
});

function openShortcutSettings() {
  Object.assign(state, { route: 'settings' });
  settingsState.activeName = 'notice';
  pageHooks.renderSettingsPage();
}

const row = (id) => $(`[data-app-shortcut-row="${id}"]`);
const captureButton = (id) => row(id).querySelector('[data-settings-action="capture-app-shortcut"]');

test('the settings section lists every action with its binding and buttons', () => {
  state.appShortcuts.bgm_next = 'Ctrl+N';
  openShortcutSettings();
  const rows = [...document.querySelectorAll('[data-app-shortcut-row]')];
  assert.equal(rows.length, 11);
  assert.equal(row('bgm_next').querySelector('.app-shortcut-value').textContent, 'Ctrl+N');
  assert.equal(row('bgm_toggle').querySelector('.app-shortcut-value').textContent, '未设置');
  assert.equal(row('bgm_toggle').querySelector('[data-settings-action="clear-app-shortcut"]').disabled, true);
  assert.match(row('shortcut_master_toggle').textContent, /关闭快捷键后，保留这一项用于恢复。建议使用组合键/);
  assert.match(row('bgm_next').textContent, /会跟随当前局部 \/ 全局模式生效。/);
});

test('recording Ctrl+M for the minimise action binds it without minimising', async () => {
  openShortcutSettings();
  click(captureButton('window_minimize_toggle'));
  assert.equal(settingsShortcutState.actionId, 'window_minimize_toggle');
  assert.equal($('.app-shortcut-message').textContent, '正在录制「最小化窗口切换」，按下组合键即可，Esc 取消，Backspace 清空。');
  assert.ok($('.app-shortcut-message').classList.contains('capturing'));
  assert.equal(captureButton('window_minimize_toggle').textContent, '录制中...');
  for (const init of [{ key: 'Super' }, { key: 'AltGraph' }, { key: 'Control', ctrlKey: true }]) keyDown(document.body, init);
  assert.equal(settingsShortcutState.actionId, 'window_minimize_toggle');
  keyDown(document.body, { key: 'm', ctrlKey: true });
  await settle();
  assert.equal(state.appShortcuts.window_minimize_toggle, 'Ctrl+M');
  assert.equal(settingsShortcutState.actionId, null);
  assert.equal($('.app-shortcut-message').textContent, '已设置「最小化窗口切换」为 Ctrl+M。');
  assert.deepEqual(host.log.filter((entry) => entry.kind === 'invoke').map((entry) => entry.command), []);
  assert.equal(saves, 1);
});

test('taking a slot\'s combination for an action asks, and a yes releases it', () => {
  openShortcutSettings();
  click(captureButton('bgm_toggle'));
  keyDown(document.body, { key: 'k', ctrlKey: true });
  assert.deepEqual(questions, ['快捷键 Ctrl+K 已被 我的音效 的「掌声」占用，是否解除占用并继续使用？']);
  assert.equal(settingsShortcutState.actionId, 'bgm_toggle');
  answer = true;
  keyDown(document.body, { key: 'k', ctrlKey: true });
  assert.equal(library.soundsByCategory.host[0].global_shortcut, '');
  // The track's local Ctrl+K is released as well.
  assert.equal(library.bgmState.playlist[0].part_shortcut, '');
  assert.equal(state.appShortcuts.bgm_toggle, 'Ctrl+K');
});

test('Escape cancels, Backspace and the clear button unbind, and bindings are shown as text', () => {
  openShortcutSettings();
  click(captureButton('bgm_next'));
  keyDown(document.body, { key: 'Escape' });
  assert.equal($('.app-shortcut-message').textContent, '已取消快捷键录制。');
  assert.equal(state.appShortcuts.bgm_next, 'Ctrl+N');
  click(captureButton('bgm_next'));
  keyDown(document.body, { key: 'Delete' });
  assert.equal($('.app-shortcut-message').textContent, '已清空「背景音乐下一曲」的快捷键。');
  assert.equal(state.appShortcuts.bgm_next, '');

  click(captureButton('bgm_prev'));
  keyDown(document.body, { key: '<', ctrlKey: true });
  assert.equal(row('bgm_prev').querySelector('.app-shortcut-value').textContent, 'Ctrl+<');
  assert.equal($('.app-shortcut-message').textContent, '已设置「背景音乐上一曲」为 Ctrl+<。');
  click(row('bgm_prev').querySelector('[data-settings-action="clear-app-shortcut"]'));
  assert.equal(state.appShortcuts.bgm_prev, '');
  assert.equal($('.app-shortcut-message'), null);
});

test('keys are not captured while another settings section is shown', () => {
  openShortcutSettings();
  click(captureButton('bgm_toggle'));
  settingsState.activeName = 'base';
  keyDown(document.body, { key: 'k', ctrlKey: true, altKey: true });
  assert.equal(state.appShortcuts.bgm_toggle, '');
});

test('no recorded keystroke was dispatched as a hotkey', async () => {
  await drain();
  assert.deepEqual(started.map((item) => item.name), []);
});
