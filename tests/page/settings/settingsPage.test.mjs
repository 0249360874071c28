// The settings page and the user centre: sections, their menus, the base
// section's controls and number fields, and the sections drawn by others.
import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { click, importUi } from '../helpers/pageDom.mjs';
import { loadSettingsPage, openSettings, panel, menu, changeField } from './harness.mjs';

// The native side's listing of the sound server's outputs.
const soundServer = { list: () => ({ available: true, devices: [] }) };
const page = await loadSettingsPage({ answers: { list_audio_output_devices: () => soundServer.list() } });
const { state, settingsState, userCenterState, pageHooks, saves } = page;
const { settingsShortcutState } = await importUi('hotkeys/runtime.js');
const { audioOutputState } = await importUi('playback/outputDevices.js');
const { showBgmDeleteConfirm } = await importUi('shell/dialogs.js');
const { renderQuestionSection } = await importUi('settings/questionSection.js');

const find = (selector) => panel().querySelector(selector);

beforeEach(() => {
  saves.count = 0;
  Object.assign(state, { soundPlaybackAction: 'stop', shortcutVolumeStep: 10, operationConfirmEnabled: true });
  openSettings(page, 'base');
});

test('the menu numbers the sections and marks the active one', () => {
  const items = [...menu().querySelectorAll('.settings-menu-item')];
  assert.deepEqual(items.map((item) => item.querySelector('.settings-menu-index').textContent), ['1', '2', '3', '4', '5']);
  assert.deepEqual(items.filter((item) => item.classList.contains('active')).map((item) => item.getAttribute('data-settings-section')), ['base']);
  assert.equal(menu().querySelector('.settings-page-head h3').textContent, '设置中心');
  assert.equal(panel().querySelector('.settings-content .settings-page-head h3').textContent, '基础设置');
});

test('an unknown stored section falls back to base and is written back', () => {
  openSettings(page, 'nowhere');
  assert.equal(settingsState.activeName, 'base');
  assert.ok(find('[data-settings-action="reset-app"]'));
});

test('the base section buttons change, save and redraw their setting', () => {
  const cases = [
    ['[data-settings-action="sound-playback-mode"][data-settings-value="pause"]', () => state.soundPlaybackAction, 'pause'],
    ['[data-settings-action="sound-playback-mode"][data-settings-value="stop"]', () => state.soundPlaybackAction, 'stop'],
    ['[data-settings-action="operation-confirm-mode"][data-settings-value="off"]', () => state.operationConfirmEnabled, false],
    ['[data-settings-action="operation-confirm-mode"][data-settings-value="on"]', () => state.operationConfirmEnabled, true],
    ['[data-settings-direction="increase"]', () => state.shortcutVolumeStep, 15],
    ['[data-settings-direction="decrease"]', () => state.shortcutVolumeStep, 10],
  ];
  for (const [selector, read, expected] of cases) {
    const before = saves.count;
    click(find(selector));
    assert.equal(read(), expected, selector);
    assert.equal(saves.count, before + 1, `${selector} saves`);
    assert.ok(find(selector).classList.contains('active') || selector.includes('direction'), `${selector} redraws`);
  }
  assert.ok(panel().textContent.includes('当前每次调整 10'));
});

test('the volume step stays within 5 and 100', () => {
  state.shortcutVolumeStep = 100;
  openSettings(page, 'base');
  click(find('[data-settings-direction="increase"]'));
  assert.equal(state.shortcutVolumeStep, 100);
  state.shortcutVolumeStep = 5;
  openSettings(page, 'base');
  click(find('[data-settings-direction="decrease"]'));
  assert.equal(state.shortcutVolumeStep, 5);
});

test('a typed volume step counts on change, normalised', () => {
  for (const [typed, expected] of [['7', 7], ['0', 5], ['', 10], ['250', 100], ['12.6', 13], ['abc', 10]]) {
    changeField(find('[data-settings-input="shortcut-volume-step"]'), typed);
    assert.equal(state.shortcutVolumeStep, expected, `typed ${JSON.stringify(typed)}`);
    assert.equal(find('[data-settings-input="shortcut-volume-step"]').value, String(expected));
  }
});

test('typing alone changes nothing', () => {
  const input = find('[data-settings-input="shortcut-volume-step"]');
  input.value = '40';
  input.dispatchEvent(new input.ownerDocument.defaultView.Event('input', { bubbles: true }));
  assert.equal(state.shortcutVolumeStep, 10);
});

test('with confirmations off a music track is deleted without a dialog', () => {
  click(find('[data-settings-action="operation-confirm-mode"][data-settings-value="off"]'));
  let deleted = false;
  const dialog = showBgmDeleteConfirm('曲目', () => { deleted = true; });
  assert.equal(dialog, null);
  assert.ok(deleted);
});

test('the reset button hands over to the store reset, which asks first', async () => {
  const { RESET_QUESTION } = await importUi('store/storeReset.js');
  const confirmWas = state.operationConfirmEnabled;
  state.operationConfirmEnabled = true;
  try {
    click(find('[data-settings-action="reset-app"]'));
    const dialog = document.getElementById('editor-confirm-modal');
    assert.equal(dialog?.querySelector('.close-confirm-message').textContent.replace(/\n/g, ''), RESET_QUESTION.replace(/\n/g, ''));
    click(document.getElementById('editor-confirm-cancel'));
    assert.equal(document.getElementById('editor-confirm-modal'), null);
  } finally {
    state.operationConfirmEnabled = confirmWas;
  }
});

test('choosing a section saves it and draws its content', () => {
  const cases = [
    ['ducking', '[data-settings-input="duck-speed"]'],
    ['notice', '.app-shortcut-box'],
    ['update', '[data-settings-action="check-app-update"]'],
    ['base', '[data-settings-action="reset-app"]'],
  ];
  for (const [section, marker] of cases) {
    const before = saves.count;
    click(menu().querySelector(`[data-settings-section="${section}"]`));
    assert.equal(settingsState.activeName, section);
    assert.ok(saves.count > before, `${section} saves`);
    assert.ok(find(marker), `${section} shows ${marker}`);
    assert.ok(menu().querySelector(`[data-settings-section="${section}"]`).classList.contains('active'));
  }
});

test('leaving the hotkey section ends a running recording', () => {
  click(menu().querySelector('[data-settings-section="notice"]'));
  click(find('[data-settings-action="capture-app-shortcut"]'));
  assert.ok(settingsShortcutState.actionId, 'recording started');
  assert.ok(settingsShortcutState.message);
  click(menu().querySelector('[data-settings-section="base"]'));
  assert.equal(settingsShortcutState.actionId, null);
  assert.equal(settingsShortcutState.message, '');
});

test('opening the channel section with no known devices lists them once, silently', async () => {
  let listings = 0;
  soundServer.list = () => { listings += 1; return { available: true, devices: [{ id: 'speaker-1', description: 'Speaker <b>' }] }; };
  audioOutputState.devices = [];
  audioOutputState.statusMessage = '';
  click(menu().querySelector('[data-settings-section="channel"]'));
  await new Promise((resolve) => setTimeout(resolve, 0));
  assert.equal(listings, 1);
  assert.equal(audioOutputState.statusMessage, '', 'a silent listing shows no status');
  assert.ok(panel().textContent.includes('Speaker <b>'), 'device names are text');
  click(menu().querySelector('[data-settings-section="channel"]'));
  await new Promise((resolve) => setTimeout(resolve, 0));
  assert.equal(listings, 1, 'known devices are not listed again');
});

test('the user centre draws its menu, questions and recycle bin', () => {
  state.route = 'user-center';
  userCenterState.activeName = 'elsewhere';
  pageHooks.renderUserCenterPage();
  const wrap = globalThis.document.getElementById('user-wrap');
  assert.equal(userCenterState.activeName, 'question');
  assert.ok(wrap.querySelector('.settings-center > .settings-menu [data-user-center-section="question"].active'));
  assert.equal(wrap.querySelector('.settings-menu h3').textContent, '个人中心');
  assert.ok(wrap.querySelectorAll('.settings-faq-item').length > 0);
  const before = saves.count;
  click(wrap.querySelector('[data-user-center-section="recyclebin"]'));
  assert.equal(userCenterState.activeName, 'recyclebin');
  assert.equal(saves.count, before + 1);
  assert.ok(wrap.querySelector('[data-settings-recycle-filter]'));
  click(wrap.querySelector('[data-settings-recycle-filter="bgm"]'));
  assert.ok(wrap.querySelector('[data-settings-recycle-filter="bgm"].active'), 'the filter redraws the user centre');
});

test('questions and answers are inserted as text', () => {
  const host = globalThis.document.createElement('div');
  host.innerHTML = renderQuestionSection([{ title: '<img src=x onerror=1>', detail: 'a & <b>b</b>' }]);
  assert.equal(host.querySelector('img'), null);
  assert.equal(host.querySelector('.settings-faq-item h4').textContent, '<img src=x onerror=1>');
  assert.equal(host.querySelector('.settings-faq-item p').textContent, 'a & <b>b</b>');
});
