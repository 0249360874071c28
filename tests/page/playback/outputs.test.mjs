// Audio outputs: the list, the labels, routing where the web view offers it
// (and an honest "not supported" where it does not), and the test clip.
import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { loadPlayback, slot, flush } from './harness.mjs';
import { importUi } from '../helpers/pageDom.mjs';

const pb = await loadPlayback({ files: { '/s/a.wav': [1] } });
const outputs = await importUi('playback/outputDevices.js');
const { supportsAudioOutputRouting } = await importUi('playback/outputRouting.js');
const { outputPreviewAudio, routedMediaElements } = await importUi('playback/mediaElements.js');
const { state, installPageHooks } = pb;
const { audioOutputState } = outputs;

const UNSUPPORTED = '当前环境不支持手动切换输出通道，将跟随系统默认输出。';
let devices = [];
let saves = 0;
const proto = globalThis.window.HTMLMediaElement.prototype;

function offerRouting(refuse = new Set()) {
  proto.setSinkId = async function setSinkId(id) {
    if (refuse.has(id)) throw new Error(`设备 ${id} 不可用`);
    this.routedTo = id;
  };
}

beforeEach(async () => {
  delete proto.setSinkId;
  devices = [];
  saves = 0;
  Object.assign(audioOutputState, { devices: [], activeDeviceId: 'default', statusMessage: '', statusTone: 'idle', testing: false });
  state.audioOutputDeviceId = 'default';
  Object.defineProperty(globalThis.navigator, 'mediaDevices', {
    configurable: true,
    value: { enumerateDevices: async () => devices },
  });
  installPageHooks({ scheduleAppStoreSave: () => { saves += 1; } });
  pb.playback.stopCurrentSound();
  await flush();
});

const output = (deviceId, label = '') => ({ kind: 'audiooutput', deviceId, label });

test('the list starts with the system default, keeps the first of each id and names unlabelled outputs', async () => {
  devices = [output('a', ' 耳机 '), { kind: 'audioinput', deviceId: 'mic', label: '麦克风' }, output('a', '重复'), output(' b ')];
  await outputs.hydrateAudioOutputDevices({ silent: true });
  const listed = outputs.getAvailableAudioOutputDevices();
  assert.deepEqual(listed.map((d) => d.deviceId), ['default', 'a', 'b']);
  assert.deepEqual(listed.map((d, i) => outputs.getAudioOutputDeviceLabel(d, i)), ['系统默认输出', '耳机', '输出通道 3']);
  assert.equal(outputs.getAudioOutputDeviceLabel({ deviceId: 'communications' }, 4), '通信输出');
  devices = [output('default', ''), output('x', 'X')];
  await outputs.hydrateAudioOutputDevices({ silent: true });
  assert.deepEqual(outputs.getAvailableAudioOutputDevices().map((d) => d.deviceId), ['default', 'x']);
});

test('without output selection nothing claims a switch', async () => {
  devices = [output('a', '耳机')];
  state.audioOutputDeviceId = 'a';
  await outputs.hydrateAudioOutputDevices({ silent: false });
  assert.deepEqual([audioOutputState.statusMessage, audioOutputState.statusTone], [UNSUPPORTED, 'warn']);
  assert.equal(await outputs.applyAudioOutputDevice('a', { silent: true }), false);
  assert.deepEqual([audioOutputState.statusMessage, audioOutputState.statusTone], [UNSUPPORTED, 'warn'], 'said even when silent');
  assert.equal(supportsAudioOutputRouting(), false);
  assert.equal(saves, 0);
});

test('a stored output that is gone gives way to the default, which is stored', async () => {
  offerRouting();
  devices = [output('a', '耳机')];
  state.audioOutputDeviceId = 'gone';
  await outputs.hydrateAudioOutputDevices({ silent: false });
  assert.equal(state.audioOutputDeviceId, 'default');
  assert.equal(saves, 1);
  assert.equal(audioOutputState.statusMessage, '已刷新输出通道，共识别到 2 个可选项。');
  assert.ok(routedMediaElements().every((element) => element.routedTo === 'default'));
  state.audioOutputDeviceId = 'a';
  await outputs.hydrateAudioOutputDevices({ silent: true });
  assert.equal(saves, 1, 'a stored output that exists is applied without saving');
  assert.ok(routedMediaElements().every((element) => element.routedTo === 'a'));
});

test('activating an output routes every element and says what plays there', async () => {
  offerRouting();
  devices = [output('a', '耳机')];
  await outputs.hydrateAudioOutputDevices({ silent: true });
  assert.equal(await outputs.applyAudioOutputDevice('a'), true);
  assert.equal(audioOutputState.statusMessage, '已切换到 耳机。');
  const sound = slot(1, { filePath: '/s/a.wav' });
  pb.library.categories = { c: [sound] };
  await pb.playback.playSoundEntity(sound);
  await flush();
  assert.equal(await outputs.applyAudioOutputDevice('a'), true);
  assert.equal(audioOutputState.statusMessage, `已切换到 耳机，当前音效「${sound.name}」 会直接从这个通道输出。`);
  assert.equal(state.audioOutputDeviceId, 'a');
});

test('a refused output reports the failure and keeps the stored choice', async () => {
  offerRouting(new Set(['bad']));
  state.audioOutputDeviceId = 'a';
  const errors = [];
  const original = console.error;
  console.error = (...args) => errors.push(args[0]);
  try {
    assert.equal(await outputs.applyAudioOutputDevice('bad'), false);
  } finally {
    console.error = original;
  }
  assert.deepEqual([audioOutputState.statusMessage, audioOutputState.statusTone], ['切换输出通道失败：设备 bad 不可用', 'error']);
  assert.equal(state.audioOutputDeviceId, 'a');
  assert.deepEqual(errors, ['applyAudioOutputDevice failed']);
});

test('a failed listing leaves the default alone and says why', async () => {
  globalThis.navigator.mediaDevices.enumerateDevices = async () => { throw new Error('拒绝访问'); };
  const original = console.error;
  console.error = () => {};
  try {
    await outputs.hydrateAudioOutputDevices({ silent: false });
  } finally {
    console.error = original;
  }
  assert.deepEqual(audioOutputState.devices.map((d) => d.deviceId), ['default']);
  assert.equal(audioOutputState.statusMessage, '刷新输出通道失败：拒绝访问');
  assert.equal(audioOutputState.refreshing, false);
});

test('the test clip plays unless something already plays', async () => {
  await outputs.previewAudioOutputChannel();
  await flush();
  assert.equal(audioOutputState.statusMessage, '正在通过 系统默认输出 试听「轻微掌声」。');
  assert.equal(outputPreviewAudio.getAttribute('src'), 'pellow://app/localsoundslib/music/轻微掌声.mp3');
  assert.equal(outputPreviewAudio.paused, false);
  assert.equal(audioOutputState.testing, false);
  outputPreviewAudio.pause();
  const sound = slot(2, { filePath: '/s/a.wav' });
  pb.library.categories = { c: [sound] };
  await pb.playback.playSoundEntity(sound);
  await flush();
  const loads = pb.media.loads.length;
  await outputs.previewAudioOutputChannel();
  assert.equal(audioOutputState.statusMessage, `当前已有 当前音效「${sound.name}」 正在播放，可直接试听 系统默认输出 的输出效果。`);
  assert.equal(pb.media.loads.length, loads, 'no clip was loaded');
});

test('a test clip that cannot play gives way to a short tone', async () => {
  pb.media.refusing.add('pellow://app/localsoundslib/music/轻微掌声.mp3');
  const original = console.warn;
  console.warn = () => {};
  try {
    await outputs.previewAudioOutputChannel();
  } finally {
    console.warn = original;
    pb.media.refusing.clear();
  }
  assert.match(outputPreviewAudio.getAttribute('src'), /^blob:/);
  assert.equal(audioOutputState.statusTone, 'success');
});
