// The ducking and channel sections' buttons and fields, which the settings
// page routes to the playback module.
import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { click, importUi } from '../helpers/pageDom.mjs';
import { loadSettingsPage, openSettings, panel, changeField } from './harness.mjs';

// The native side's view of the sound server's outputs.
const soundServer = { devices: [], routed: [] };
const page = await loadSettingsPage({
  answers: {
    list_audio_output_devices: () => ({ available: true, devices: soundServer.devices }),
    set_audio_output_device: (args) => { soundServer.routed.push(args.deviceId); return null; },
  },
});
const { state, settingsState, saves } = page;
const { audioOutputState } = await importUi('playback/outputDevices.js');

const find = (selector) => panel().querySelector(selector);
const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

beforeEach(() => {
  saves.count = 0;
  Object.assign(state, { duckingSpeed: 2, duckingVolume: 10, duckingTarget: 'bgm', autoDuckOnSound: false });
  openSettings(page, 'ducking');
});

test('the ducking buttons change, save and show their setting', () => {
  const cases = [
    ['[data-settings-action="duck-speed-step"][data-settings-direction="increase"]', () => state.duckingSpeed, 2.2],
    ['[data-settings-action="duck-speed-step"][data-settings-direction="decrease"]', () => state.duckingSpeed, 2],
    ['[data-settings-action="duck-volume-step"][data-settings-direction="increase"]', () => state.duckingVolume, 11],
    ['[data-settings-action="set-duck-target"][data-settings-value="both"]', () => state.duckingTarget, 'both'],
    ['[data-settings-action="set-auto-duck"][data-settings-value="on"]', () => state.autoDuckOnSound, true],
    ['[data-settings-action="set-auto-duck"][data-settings-value="off"]', () => state.autoDuckOnSound, false],
  ];
  for (const [selector, read, expected] of cases) {
    const before = saves.count;
    click(find(selector));
    assert.equal(read(), expected, selector);
    assert.equal(saves.count, before + 1, `${selector} saves`);
  }
  assert.ok(find('[data-settings-action="set-duck-target"][data-settings-value="both"]').classList.contains('active'), 'redrawn');
});

test('the ducking speed keeps its limits and reads typed values', () => {
  state.duckingSpeed = 0.2;
  openSettings(page, 'ducking');
  click(find('[data-settings-action="duck-speed-step"][data-settings-direction="decrease"]'));
  assert.equal(state.duckingSpeed, 0.2);
  for (const [typed, expected] of [['1.13', 1.2], ['', 2], ['0', 0.2], ['9', 4], ['abc', 2]]) {
    changeField(find('[data-settings-input="duck-speed"]'), typed);
    assert.equal(state.duckingSpeed, expected, `typed ${JSON.stringify(typed)}`);
  }
});

test('a typed ducking level counts on change; an emptied field gives the default level, not silence', () => {
  for (const [typed, expected] of [['25', 25], ['', 10], ['0', 0], ['abc', 10]]) {
    changeField(find('[data-settings-input="duck-volume"]'), typed);
    assert.equal(state.duckingVolume, expected, `typed ${JSON.stringify(typed)}`);
  }
});

test('the shortcut link of the ducking section opens the hotkey section', () => {
  click(find('[data-settings-action="go-shortcut-settings"]'));
  assert.equal(settingsState.activeName, 'notice');
  assert.ok(find('.app-shortcut-box'));
});

test('the channel buttons refresh, and route to the chosen device', async () => {
  soundServer.devices = [{ id: 'speaker-2', description: 'Desk speaker' }];
  audioOutputState.devices = [];
  openSettings(page, 'channel');
  await settle();
  click(find('[data-settings-action="refresh-output-devices"]'));
  await settle();
  await settle();
  assert.match(audioOutputState.statusMessage, /已刷新输出通道/);
  click(find('[data-settings-action="activate-output-device"][data-device-id="speaker-2"]'));
  await settle();
  await settle();
  assert.equal(audioOutputState.activeDeviceId, 'speaker-2');
  assert.equal(state.audioOutputDeviceId, 'speaker-2');
  assert.equal(soundServer.routed.at(-1), 'speaker-2');
});
