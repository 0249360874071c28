// On this platform the sound server records every source on the native side:
// the page offers what it lists, drives the recording through the capture
// commands (the system sound through the system-sound commands), shows the
// native count and levels, keeps what a stopped capture holds, and adds the
// recordings the native side recovered after a crash.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { setTimeout as delay } from 'node:timers/promises';
import { click, importUi } from '../helpers/pageDom.mjs';
import { startRecorderPage, drain, MEDIA_ROOT } from './recorderHarness.mjs';

const page = await startRecorderPage({
  native: {
    recovered: [{ name: '录音_2026-03-01-08-05-09', mediaPath: 'recordings/1-录音_2026-03-01-08-05-09.webm', filePath: `${MEDIA_ROOT}/recordings/1-录音_2026-03-01-08-05-09.webm`, durationSeconds: 4.26, createdAt: 1772352309000 }],
  },
});
const { recorder, capture, wrap, document, state } = page;
const { recorderState, recorderRuntime } = recorder;
const native = capture.native;

function mainButton() {
  return wrap.querySelector('[data-recorder-action="main"]');
}

function sourceButton(mode) {
  return wrap.querySelector(`[data-recorder-source="${mode}"]`);
}

function decide(choice) {
  click(document.querySelector(`#recorder-stop-confirm-modal [data-recorder-decision="${choice}"]`));
}

async function stopAndSave() {
  if (recorderState.status === 'recording') click(mainButton());
  click(wrap.querySelector('[data-recorder-action="finish"]'));
  decide('save');
  await drain();
}

test('a recording cut off before this start joins the history', async () => {
  await drain();
  const item = recorderState.history[0];
  assert.equal(item.name, '录音_2026-03-01-08-05-09');
  assert.equal(item.src, '录音_2026-03-01-08-05-09.webm');
  assert.equal(item.duration, 4.3);
  assert.equal(item.createdAt, '2026-03-01T08:05:09.000Z');
  assert.equal(recorderState.tip, '已恢复 1 条中断的录音，可在历史录音中试听。');
});

test('the microphone is recorded natively with the count and levels the native side reports', async () => {
  recorderState.settings.deviceId = 'alsa_input.usb';
  click(mainButton());
  await drain();
  assert.equal(recorderState.status, 'recording');
  assert.deepEqual(native.starts.at(-1), { source: 'mic', deviceId: 'alsa_input.usb', outputDeviceId: 'default', sampleRate: 44100, channelCount: 1, bitrate: 128000 });
  assert.equal(capture.requests.length, 0, 'the web view captures nothing');
  native.status.recordedMs = 1234;
  native.status.levels = Array(128).fill(255);
  await delay(400);
  assert.equal(recorderState.timeMs, 1234, 'the count is what the file holds');
  assert.deepEqual(recorderState.waveform, [3, ...Array(18).fill(28), 3]);
  assert.equal(wrap.querySelector('.recorder-time').textContent, '00:01');

  // The pause took effect after the last tick: the count shows what was recorded up to it.
  native.status.recordedMs = 1480;
  click(mainButton());
  assert.equal(recorderState.status, 'paused');
  await drain();
  assert.equal(recorderState.timeMs, 1480);
  click(mainButton());
  await drain();
  assert.deepEqual(native.steps.slice(-2), ['pause', 'resume']);
  native.status.recordedMs = 3400;
  await delay(400);
  await stopAndSave();
  const stop = native.stops.at(-1);
  assert.equal(stop.shouldSave, true);
  assert.match(stop.filename, /^录音_\d{4}(-\d{2}){5}\.webm$/);
  const item = recorderState.history[0];
  assert.equal(item.src, stop.filename);
  assert.equal(item.mediaPath, `recordings/1772352309000-${stop.filename}`);
  assert.equal(item.duration, 3.4);
  assert.equal(recorderState.status, 'idle');
  assert.equal(recorderRuntime.nativeWatch, null);
});

test('the system sound goes through the system-sound commands on the chosen output', async () => {
  state.audioOutputDeviceId = 'alsa_output.speakers';
  click(sourceButton('screen'));
  assert.equal(recorderState.sourceMode, 'screen');
  click(mainButton());
  await drain();
  assert.equal(recorderState.status, 'recording');
  assert.equal(native.starts.at(-1).source, 'screen');
  assert.equal(native.starts.at(-1).outputDeviceId, 'alsa_output.speakers');
  await stopAndSave();
  assert.equal(recorderState.history[0].sourceMode, 'screen');
  state.audioOutputDeviceId = 'default';
});

test('a capture that stops by itself keeps what it holds and says why', async () => {
  click(sourceButton('micAndScreen'));
  click(mainButton());
  await drain();
  const before = recorderState.history.length;
  native.status.recordedMs = 2000;
  native.status.interruption = '磁盘空间不足，录音已停止，已录下的部分会在结束时保存。';
  await delay(400);
  await drain();
  assert.equal(recorderState.status, 'idle');
  assert.equal(native.stops.at(-1).shouldSave, true);
  assert.equal(recorderState.history.length, before + 1);
  assert.equal(recorderState.error, '磁盘空间不足，录音已停止，已录下的部分会在结束时保存。');
  click(sourceButton('mic'));
});

test('resetting the application ends a native recording without keeping it', async () => {
  const { pageHooks } = await importUi('shell/pageHooks.js');
  click(mainButton());
  await drain();
  assert.equal(recorderState.status, 'recording');
  const before = recorderState.history.length;
  await pageHooks.cleanupRecorderRuntime();
  await drain();
  assert.equal(native.stops.at(-1).shouldSave, false);
  assert.equal(recorderState.status, 'idle');
  assert.equal(recorderState.history.length, before);
});

test('a start the native side refuses shows its Chinese reason', async () => {
  native.startFailure = '无法打开录音设备，请检查声音设置后重试。';
  click(mainButton());
  await drain();
  assert.equal(recorderState.status, 'idle');
  assert.equal(recorderState.error, '无法打开录音设备，请检查声音设置后重试。');
  assert.equal(wrap.querySelector('.recorder-hint').textContent, recorderState.error);
  native.startFailure = null;
});

test('sources the sound server cannot record are not offered', async () => {
  recorder.toggleRecorderDrawer('settings');
  await drain();
  const options = Array.from(wrap.querySelectorAll('[data-recorder-setting="deviceId"] option'), (o) => o.textContent);
  assert.deepEqual(options, ['系统默认输入', 'USB <Mic>']);
  recorder.toggleRecorderDrawer('settings');

  native.listing = { available: true, inputs: [], hasOutput: true };
  await recorder.hydrateRecorderDevices();
  assert.equal(sourceButton('mic').disabled, true);
  assert.equal(sourceButton('micAndScreen').disabled, true);
  assert.equal(sourceButton('mic').title, '当前没有可用的输入设备，请连接麦克风后再试。');
  assert.equal(sourceButton('screen').disabled, false);
  const starts = native.starts.length;
  click(mainButton());
  await drain();
  assert.equal(recorderState.error, '当前没有可用的输入设备，请连接麦克风后再试。');
  assert.equal(native.starts.length, starts, 'nothing started');

  native.listing = { available: false, inputs: [], hasOutput: false };
  await recorder.hydrateRecorderDevices();
  for (const mode of ['mic', 'screen', 'micAndScreen']) {
    assert.equal(sourceButton(mode).disabled, true, mode);
    assert.equal(sourceButton(mode).title, '未连接到系统声音服务，暂时无法录音。', mode);
  }
});
