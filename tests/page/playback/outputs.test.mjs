// Audio outputs: the list, the labels, routing through the native side's
// sound server (and an honest "not supported" where none answers), a lost
// output, and the test clip.
import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { loadPlayback, slot, flush } from './harness.mjs';
import { importUi } from '../helpers/pageDom.mjs';

const pb = await loadPlayback({ files: { '/s/a.wav': [1] } });
const outputs = await importUi('playback/outputDevices.js');
const { supportsAudioOutputRouting, outputRoutingState, applyAudioOutputToContext } = await importUi('playback/outputRouting.js');
const { outputPreviewAudio } = await importUi('playback/mediaElements.js');
const { state, replacePageHooksForTest } = pb;
const { audioOutputState } = outputs;

const UNSUPPORTED = '当前环境不支持手动切换输出通道，将跟随系统默认输出。';
let saves = 0;

// The native side's sound server: its outputs, the routings asked of it and
// the ones it refuses (by id, with the refusal text).
const server = { available: true, devices: [], routed: [], refuse: new Map(), listFailure: null };
const nativeInvoke = pb.host.invoke.bind(pb.host);
pb.host.invoke = (command, args) => {
  if (command === 'list_audio_output_devices') {
    if (server.listFailure) return Promise.reject(server.listFailure);
    return Promise.resolve({ available: server.available, devices: server.available ? server.devices : [] });
  }
  if (command === 'set_audio_output_device') {
    if (server.refuse.has(args.deviceId)) return Promise.reject(server.refuse.get(args.deviceId));
    server.routed.push(args.deviceId);
    return Promise.resolve(null);
  }
  return nativeInvoke(command, args);
};

beforeEach(async () => {
  Object.assign(server, { available: true, devices: [], routed: [], refuse: new Map(), listFailure: null });
  Object.assign(outputRoutingState, { available: false, routedId: null });
  saves = 0;
  Object.assign(audioOutputState, { devices: [], activeDeviceId: 'default', statusMessage: '', statusTone: 'idle', testing: false });
  state.audioOutputDeviceId = 'default';
  replacePageHooksForTest({ scheduleAppStoreSave: () => { saves += 1; } });
  pb.playback.stopCurrentSound();
  await flush();
});

const output = (id, description = '') => ({ id, description });

async function quietly(run) {
  const original = console.error;
  const errors = [];
  console.error = (...args) => errors.push(args[0]);
  try {
    await run();
  } finally {
    console.error = original;
  }
  return errors;
}

// The built-in test clip, as a page asset next to the page.
const TEST_CLIP_URL = new URL('localsoundslib/music/轻微掌声.mp3', document.baseURI).href;

test('the list starts with the system default, keeps the first of each id and names unlabelled outputs', async () => {
  server.devices = [output('a', ' 耳机 '), output('a', '重复'), output(' b '), output('c', ' 耳机 ')];
  await outputs.hydrateAudioOutputDevices({ silent: true });
  const listed = outputs.getAvailableAudioOutputDevices();
  assert.deepEqual(listed.map((d) => d.deviceId), ['default', 'a', 'b', 'c']);
  assert.deepEqual(listed.map((d, i) => outputs.getAudioOutputDeviceLabel(d, i)), ['系统默认输出', '耳机', '输出通道 3', '耳机'],
    'two outputs may share a description');
  assert.equal(outputs.getAudioOutputDeviceLabel({ deviceId: 'communications' }, 4), '通信输出');
  assert.equal(supportsAudioOutputRouting(), true);
});

test('without a sound server nothing claims a switch', async () => {
  server.available = false;
  state.audioOutputDeviceId = 'a';
  await outputs.hydrateAudioOutputDevices({ silent: false });
  assert.deepEqual(audioOutputState.devices.map((d) => d.deviceId), ['default']);
  assert.deepEqual([audioOutputState.statusMessage, audioOutputState.statusTone], [UNSUPPORTED, 'warn']);
  assert.equal(await outputs.applyAudioOutputDevice('a', { silent: true }), false);
  assert.deepEqual([audioOutputState.statusMessage, audioOutputState.statusTone], [UNSUPPORTED, 'warn'], 'said even when silent');
  assert.equal(supportsAudioOutputRouting(), false);
  assert.equal(await applyAudioOutputToContext({}, 'a'), false);
  assert.deepEqual(server.routed, []);
  assert.equal(saves, 0);
});

test('a stored output that is gone gives way to the default, which is stored', async () => {
  server.devices = [output('a', '耳机')];
  state.audioOutputDeviceId = 'gone';
  await outputs.hydrateAudioOutputDevices({ silent: false });
  assert.equal(state.audioOutputDeviceId, 'default');
  assert.equal(saves, 1);
  assert.equal(audioOutputState.statusMessage, '已刷新输出通道，共识别到 2 个可选项。');
  assert.deepEqual(server.routed, ['default']);
  state.audioOutputDeviceId = 'a';
  await outputs.hydrateAudioOutputDevices({ silent: true });
  assert.equal(saves, 1, 'a stored output that exists is applied without saving');
  assert.deepEqual(server.routed, ['default', 'a']);
});

test('activating an output routes all of the page and says what plays there', async () => {
  server.devices = [output('a', '耳机')];
  await outputs.hydrateAudioOutputDevices({ silent: true });
  assert.equal(await outputs.applyAudioOutputDevice('a'), true);
  assert.equal(audioOutputState.statusMessage, '已切换到 耳机。');
  assert.equal(server.routed.at(-1), 'a');
  const sound = slot(1, { filePath: '/s/a.wav' });
  pb.library.categories = { c: [sound] };
  await pb.playback.playSoundEntity(sound);
  await flush();
  assert.equal(await outputs.applyAudioOutputDevice('a'), true);
  assert.equal(audioOutputState.statusMessage, `已切换到 耳机，当前音效「${sound.name}」 会直接从这个通道输出。`);
  assert.equal(state.audioOutputDeviceId, 'a');
  const routings = server.routed.length;
  assert.equal(await applyAudioOutputToContext({}, 'a'), true, 'a later audio graph plays where the page is routed');
  assert.equal(server.routed.length, routings, 'without asking the server again');
});

test('a refused output reports the failure and keeps the stored choice', async () => {
  server.devices = [output('a', '耳机')];
  await outputs.hydrateAudioOutputDevices({ silent: true });
  server.refuse.set('bad', 'output device not found: bad');
  state.audioOutputDeviceId = 'a';
  let answer;
  const errors = await quietly(async () => { answer = await outputs.applyAudioOutputDevice('bad'); });
  assert.equal(answer, false);
  assert.deepEqual([audioOutputState.statusMessage, audioOutputState.statusTone], ['切换输出通道失败：设备已断开或不存在', 'error']);
  assert.equal(state.audioOutputDeviceId, 'a');
  assert.deepEqual(errors, ['applyAudioOutputDevice failed']);
});

test('a failed listing leaves the default alone and says why', async () => {
  server.listFailure = 'sound server did not answer';
  await quietly(() => outputs.hydrateAudioOutputDevices({ silent: false }));
  assert.deepEqual(audioOutputState.devices.map((d) => d.deviceId), ['default']);
  assert.equal(audioOutputState.statusMessage, '刷新输出通道失败：无法读取系统音频设备');
  assert.equal(audioOutputState.refreshing, false);
  assert.equal(supportsAudioOutputRouting(), false);
});

test('a chosen output that goes away falls back to the default, stored, and says so', async () => {
  server.devices = [output('a', '耳机'), output('b', '虚拟声卡')];
  await outputs.hydrateAudioOutputDevices({ silent: true });
  assert.equal(await outputs.applyAudioOutputDevice('b'), true);
  const savesBefore = saves;
  server.devices = [output('a', '耳机')];
  const lost = pb.host.listeners.get('audio-output-device-lost');
  assert.equal(typeof lost, 'function', 'the page listens for lost outputs');
  lost({ payload: { deviceId: 'b', label: '虚拟声卡' } });
  await flush(10);
  assert.equal(state.audioOutputDeviceId, 'default');
  assert.equal(audioOutputState.activeDeviceId, 'default');
  assert.equal(saves, savesBefore + 1);
  assert.deepEqual(audioOutputState.devices.map((d) => d.deviceId), ['default', 'a']);
  assert.deepEqual([audioOutputState.statusMessage, audioOutputState.statusTone], ['已切换到 系统默认输出。', 'warn']);
  assert.equal(pb.host.log.filter((entry) => entry.kind === 'listen' && entry.event === 'audio-output-device-lost').length, 1,
    'listened to once');
});

test('the test clip plays unless something already plays', async () => {
  await outputs.previewAudioOutputChannel();
  await flush();
  assert.equal(audioOutputState.statusMessage, '正在通过 系统默认输出 试听「轻微掌声」。');
  assert.equal(outputPreviewAudio.getAttribute('src'), TEST_CLIP_URL);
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
  pb.media.refusing.add(TEST_CLIP_URL);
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
