// The settings sections "ducking" and "channel": what they show, that system
// texts stay text, the actions their controls name for the settings page,
// and what the ducking setters change.
import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { loadPlayback } from './harness.mjs';
import { importUi } from '../helpers/pageDom.mjs';

const pb = await loadPlayback();
const { state, replacePageHooksForTest, library } = pb;
const { audioOutputState } = await importUi('playback/outputDevices.js');
const ducking = await importUi('playback/duckingSection.js');
const { renderAudioOutputSection } = await importUi('playback/channelSection.js');

const host = globalThis.document.createElement('div');
globalThis.document.body.appendChild(host);
const refreshed = [];
let saves = 0;

function draw(section) {
  host.innerHTML = section === 'ducking' ? ducking.renderDuckingSection() : renderAudioOutputSection();
}

beforeEach(() => {
  refreshed.length = 0;
  saves = 0;
  replacePageHooksForTest({
    refreshSettingsSection: (name) => { refreshed.push(name); },
    scheduleAppStoreSave: () => { saves += 1; },
  });
  library.bgm = { playlist: [], currentId: null, volume: 37, ducking: false };
  Object.assign(state, { volume: 50, duckingSpeed: 2, duckingVolume: 10, duckingTarget: 'bgm', autoDuckOnSound: false });
});

const actions = () => [...host.querySelectorAll('[data-settings-action]')].map((el) => [
  el.getAttribute('data-settings-action'),
  el.getAttribute('data-settings-direction') ?? el.getAttribute('data-settings-value') ?? el.getAttribute('data-device-id'),
]);

test('the ducking section shows the settings, their limits and the actions of its controls', () => {
  Object.assign(state, { duckingSpeed: 1.33, duckingVolume: 90 });
  draw('ducking');
  assert.ok(host.textContent.includes('当前 1.4，推荐设置为 2.0'));
  assert.ok(host.textContent.includes('当前最大可设置为 37'), 'the music master volume caps the level');
  const volume = host.querySelector('[data-settings-input="duck-volume"]');
  assert.deepEqual([volume.value, volume.max], ['37', '37']);
  assert.equal(host.querySelector('[data-settings-input="duck-speed"]').value, '1.4');
  assert.deepEqual(actions(), [
    ['duck-speed-step', 'decrease'], ['duck-speed-step', 'increase'],
    ['duck-volume-step', 'decrease'], ['duck-volume-step', 'increase'],
    ['set-duck-target', 'bgm'], ['set-duck-target', 'sound'], ['set-duck-target', 'both'],
    ['set-auto-duck', 'on'], ['set-auto-duck', 'off'],
    ['go-shortcut-settings', null],
  ]);
  assert.deepEqual([...host.querySelectorAll('.active')].map((el) => el.textContent), ['背景音乐', '否']);
});

test('the ducking setters normalise, save, apply and redraw', () => {
  const cases = [
    [() => ducking.stepDuckingField('speed', 1), () => state.duckingSpeed, 2.2],
    [() => ducking.stepDuckingField('speed', -1), () => state.duckingSpeed, 2],
    [() => ducking.setDuckingSpeed('9'), () => state.duckingSpeed, 4],
    [() => ducking.stepDuckingField('volume', 1), () => state.duckingVolume, 11],
    [() => ducking.setDuckingVolume('abc'), () => state.duckingVolume, 10],
    [() => ducking.setDuckingVolume(80), () => state.duckingVolume, 37],
    [() => ducking.setDuckingTarget('both'), () => state.duckingTarget, 'both'],
    [() => ducking.setDuckingTarget('nothing'), () => state.duckingTarget, 'both'],
    [() => ducking.setAutoDuckOnSound(true), () => state.autoDuckOnSound, true],
  ];
  for (const [change, read, expected] of cases) {
    change();
    assert.equal(read(), expected, String(change));
  }
  assert.equal(saves, cases.length - 1, 'an unknown target changes nothing');
  assert.ok(refreshed.every((name) => name === 'ducking'));
});

test('the channel section keeps device labels and the status as text', () => {
  audioOutputState.devices = [
    { deviceId: 'default', kind: 'audiooutput', label: '' },
    { deviceId: 'x"y', kind: 'audiooutput', label: '<img src=x onerror=alert(1)>' },
    { deviceId: 'z', kind: 'audiooutput', label: '' },
  ];
  Object.assign(audioOutputState, { activeDeviceId: 'default', statusMessage: '<b>bad</b>', statusTone: 'error', refreshing: false, testing: true });
  draw('channel');
  assert.equal(host.querySelector('img'), null);
  assert.equal(host.querySelector('b'), null);
  for (const text of ['<img src=x onerror=alert(1)>', '<b>bad</b>', '输出通道 3', '已识别 3 个输出通道', '当前环境暂不支持手动切换，播放将跟随系统默认输出', '试听中...']) {
    assert.ok(host.textContent.includes(text), text);
  }
  const rows = [...host.querySelectorAll('.channel-row')];
  assert.deepEqual(rows.map((row) => row.querySelector('.channel-tag').textContent), ['已激活', '可选通道', '可选通道']);
  assert.deepEqual(actions(), [
    ['refresh-output-devices', null], ['preview-output-device', null],
    ['activate-output-device', 'x"y'], ['activate-output-device', 'z'],
  ]);
  assert.ok(rows.slice(1).every((row) => row.querySelector('button').disabled), 'no activation without output selection');
  assert.equal(host.querySelector('[data-settings-action="preview-output-device"]').disabled, true);
});
