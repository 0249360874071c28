import { test } from 'node:test';
import assert from 'node:assert/strict';
import { click } from '../helpers/pageDom.mjs';
import { startRecorderPage, drain, MEDIA_ROOT } from './recorderHarness.mjs';

const page = await startRecorderPage();
const { recorder, capture, saved, wrap, document, state, host } = page;
const { recorderState, recorderRuntime } = recorder;

function mainButton() {
  return wrap.querySelector('[data-recorder-action="main"]');
}

async function startRecording() {
  click(mainButton());
  await drain();
  assert.equal(recorderState.status, 'recording');
}

function decide(choice) {
  click(document.querySelector(`#recorder-stop-confirm-modal [data-recorder-decision="${choice}"]`));
}

test('a recording is paused, resumed and saved as a file of the recorder\'s own format', async () => {
  capture.chunkSizes = [10, 0, 20];
  recorderState.settings.deviceId = 'mic-1';
  await startRecording();
  const constraints = capture.requests.at(-1).audio;
  assert.deepEqual(constraints, { channelCount: 1, sampleRate: 44100, deviceId: { exact: 'mic-1' } });
  const mediaRecorder = capture.recorders.at(-1);
  assert.equal(mediaRecorder.timeslice, 200);
  assert.equal(mediaRecorder.options.audioBitsPerSecond, 128000);
  assert.equal(mediaButtonText(), '暂停录音');
  click(mainButton());
  assert.equal(recorderState.status, 'paused');
  assert.equal(mediaRecorder.state, 'paused');
  assert.ok(wrap.querySelector('[data-recorder-action="finish"]'));
  recorderState.timeMs = 2345;
  click(mainButton());
  assert.equal(recorderState.status, 'recording');
  click(wrap.querySelector('[data-recorder-action="main"]'));
  click(wrap.querySelector('[data-recorder-action="finish"]'));
  decide('save');
  await drain();
  assert.equal(recorderState.status, 'idle');
  assert.equal(saved.length, 1);
  assert.equal(saved[0].kind, 'recording');
  assert.match(saved[0].filename, /^录音_\d{4}-\d{2}-\d{2}-\d{2}-\d{2}-\d{2}\.mp4$/);
  assert.equal(saved[0].bytes.length, 30, 'empty pieces are left out');
  const item = recorderState.history[0];
  assert.equal(item.filePath, `${MEDIA_ROOT}/recordings/${saved[0].filename}`);
  assert.equal(item.duration, 2.3);
  assert.equal(recorderState.lastSavedId, item.id);
  assert.equal(recorderState.drawer, 'history');
  assert.equal(recorderState.tip, '录音已保存，可直接试听或设置到音效。');
  assert.ok(capture.streams.at(-1).tracks.every((track) => track.stopped));
  assert.equal(recorderRuntime.mediaRecorder, null);
});

function mediaButtonText() {
  return mainButton().textContent;
}

test('with the stop setting the main button asks first and recording goes on', async () => {
  state.pauseBtnAction = 'stop';
  const before = recorderState.history.length;
  await startRecording();
  assert.equal(mediaButtonText(), '停止录音');
  click(mainButton());
  assert.ok(document.getElementById('recorder-stop-confirm-modal'));
  decide('continue');
  assert.equal(document.getElementById('recorder-stop-confirm-modal'), null);
  assert.equal(capture.recorders.at(-1).state, 'recording');
  click(mainButton());
  decide('discard');
  await drain();
  assert.equal(recorderState.status, 'idle');
  assert.equal(recorderState.tip, '已结束本次录音，未保存到历史。');
  assert.equal(recorderState.history.length, before);
  state.pauseBtnAction = 'pause';
});

test('a recording without data saves nothing and says why', async () => {
  capture.chunkSizes = [0];
  const before = recorderState.history.length;
  const savesBefore = saved.length;
  await startRecording();
  await recorder.finishRecorderSession(true);
  await recorder.finishRecorderSession(true);
  await drain();
  assert.equal(recorderState.history.length, before);
  assert.equal(saved.length, savesBefore);
  assert.equal(recorderState.tip, '录音已结束，但未捕获到可保存的音频数据。');
  assert.equal(recorderState.error, '本次录音时间过短或设备还未返回音频数据，请重试。');
  assert.equal(wrap.querySelector('.recorder-hint.error').textContent, recorderState.error);
});

test('a refused capture leaves the recorder idle with the failure shown', async () => {
  capture.refuse = 'Permission denied';
  click(mainButton());
  await drain();
  capture.refuse = '';
  assert.equal(recorderState.status, 'idle');
  assert.equal(recorderState.error, 'Permission denied');
  assert.equal(wrap.querySelector('.recorder-status').classList.contains('error'), true);
  assert.equal(wrap.querySelector('.recorder-status strong').textContent, '设备未就绪');
});

test('the settings sheet lists input devices escaped and stores a choice', async () => {
  recorder.toggleRecorderDrawer('settings');
  await drain();
  const select = wrap.querySelector('[data-recorder-setting="deviceId"]');
  assert.deepEqual(Array.from(select.options, (option) => option.textContent), ['系统默认输入', 'USB <Mic>']);
  select.value = 'default';
  select.dispatchEvent(new document.defaultView.Event('change', { bubbles: true }));
  const rate = wrap.querySelector('[data-recorder-setting="sampleRate"]');
  rate.value = '48000';
  rate.dispatchEvent(new document.defaultView.Event('change', { bubbles: true }));
  assert.deepEqual(recorderState.settings, { channelCount: 1, sampleRate: 48000, bitrate: 128000, deviceId: 'default' });
  assert.ok(wrap.textContent.includes('48 kHz'));
  assert.ok(host.log.every((entry) => entry.command !== 'start_windows_system_audio_recording'));
});
