import { test } from 'node:test';
import assert from 'node:assert/strict';
import { click } from '../helpers/pageDom.mjs';
import { startRecorderPage, drain, MEDIA_ROOT } from './recorderHarness.mjs';

// The web view's own capture road, which the Windows build takes for the microphone.
const page = await startRecorderPage({ platform: 'Win32' });
const { recorder, capture, wrap, document, state, host } = page;
const { recorderState, recorderRuntime } = recorder;

function mainButton() {
  return wrap.querySelector('[data-recorder-action="main"]');
}

function worklet() {
  return capture.nodes.at(-1);
}

function session() {
  return capture.sessions.at(-1);
}

async function startRecording() {
  click(mainButton());
  await drain();
  assert.equal(recorderState.status, 'recording');
}

// What the audio thread sends once the capture delivers.
async function deliver(...chunkSizes) {
  worklet().emit({ type: 'started' });
  for (const size of chunkSizes) worklet().emit({ type: 'chunk', pcm: new ArrayBuffer(size) });
  await drain();
}

function decide(choice) {
  click(document.querySelector(`#recorder-stop-confirm-modal [data-recorder-decision="${choice}"]`));
}

function commands(name) {
  return host.log.filter((entry) => entry.command === name);
}

test('a recording from a chosen device is paused, resumed and kept as a WebM file of the native encoder', async () => {
  recorderState.settings.deviceId = 'mic-1';
  await startRecording();
  assert.deepEqual(capture.requests.at(-1).audio, { channelCount: 1, sampleRate: 44100, deviceId: { exact: 'mic-1' } });
  assert.equal(capture.contexts.at(-1).sampleRate, 44100);
  assert.match(capture.modules.at(-1), /\/js\/recorder\/pcmCaptureProcessor\.js$/);
  assert.equal(worklet().name, 'pellow-pcm-capture');
  assert.equal(worklet().options.channelCount, 1);
  assert.deepEqual(session().request, { sampleRate: 44100, channelCount: 1, bitrate: 128000 });
  assert.equal(mainButton().textContent, '暂停录音');
  assert.equal(recorderRuntime.tickTimer, null, 'nothing is counted before the capture delivers');
  await deliver(400, 0, 200);
  assert.notEqual(recorderRuntime.tickTimer, null);
  assert.equal(session().bytes, 600);
  assert.deepEqual(recorderRuntime.chunks, [400, 200], 'empty pieces are left out');
  assert.deepEqual(commands('append_recording_pcm').map((entry) => entry.args.request.pcm), ['A'.repeat(534) + '==', 'A'.repeat(267) + '='], 'PCM travels as Base64 text');

  click(mainButton());
  assert.equal(recorderState.status, 'paused');
  assert.equal(worklet().received.at(-1), 'pause');
  assert.ok(wrap.querySelector('[data-recorder-action="finish"]'));
  click(mainButton());
  assert.equal(recorderState.status, 'recording');
  assert.equal(worklet().received.at(-1), 'resume');

  capture.stoppedFrames = 44100 * 2.3;
  click(wrap.querySelector('[data-recorder-action="main"]'));
  click(wrap.querySelector('[data-recorder-action="finish"]'));
  decide('save');
  await drain();
  assert.equal(recorderState.status, 'idle');
  assert.equal(session().ended, 'finished');
  assert.equal(session().bytes, 664, 'the last chunk reaches the encoder before it finishes');
  assert.match(session().filename, /^录音_\d{4}-\d{2}-\d{2}-\d{2}-\d{2}-\d{2}\.webm$/);
  const item = recorderState.history[0];
  assert.equal(item.src, session().filename);
  assert.equal(item.mediaPath, `recordings/1772352309000-${session().filename}`);
  assert.equal(item.filePath, `${MEDIA_ROOT}/${item.mediaPath}`);
  assert.equal(item.audioUrl, `asset://localhost/${encodeURIComponent(item.filePath)}`);
  assert.equal(item.duration, 2.3, 'the recorded samples, counted to the stop');
  capture.stoppedFrames = undefined;
  assert.equal(recorderState.lastSavedId, item.id);
  assert.equal(recorderState.drawer, 'history');
  assert.equal(recorderState.tip, '录音已保存，可直接试听或设置到音效。');
  assert.ok(capture.streams.at(-1).tracks.every((track) => track.stopped));
  assert.equal(capture.contexts.at(-1).closed, true);
  assert.equal(recorderRuntime.recorder, null);
  assert.equal(commands('save_media_asset').length, 0, 'the encoder stores the file itself');
});

test('the count starts with the first samples and follows the recorded samples, not the wall clock', async () => {
  recorderState.settings.deviceId = 'default';
  await startRecording();
  click(mainButton());
  click(mainButton());
  assert.equal(recorderState.status, 'recording');
  assert.equal(recorderRuntime.tickTimer, null, 'a resume before the first samples waits for them');
  await deliver();
  assert.notEqual(recorderRuntime.tickTimer, null);
  const disc = wrap.querySelector('.recorder-turntable.spinning .recorder-disc');
  assert.ok(disc);
  // The audio thread reports a second recorded at once (it renders ahead).
  worklet().emit({ type: 'chunk', pcm: new ArrayBuffer(8), frames: 44100 });
  await new Promise((resolve) => { setTimeout(resolve, 200); });
  assert.ok(recorderState.timeMs >= 1000 && recorderState.timeMs <= 1250, `counted ${recorderState.timeMs}`);
  assert.equal(wrap.querySelector('.recorder-time').textContent, '00:01', 'each tick shows the count');
  assert.equal(wrap.querySelector('.recorder-disc'), disc, 'ticks keep the spinning disc (its turn is not restarted)');
  assert.equal(wrap.querySelectorAll('.recorder-bar').length, 20);
  click(mainButton());
  worklet().emit({ type: 'progress', frames: 44100 + 441 });
  assert.equal(recorderState.timeMs, 1010, 'paused, the count is what was recorded up to the pause');
  await new Promise((resolve) => { setTimeout(resolve, 400); });
  assert.equal(recorderState.timeMs, 1010, 'a pause freezes the count');
  click(mainButton());
  await new Promise((resolve) => { setTimeout(resolve, 400); });
  assert.ok(recorderState.timeMs >= 1010 && recorderState.timeMs <= 1010 + 250, `unreported time is bounded: ${recorderState.timeMs}`);
  await recorder.finishRecorderSession(false);
  await drain();
  assert.equal(session().ended, 'aborted');
});

test('with the stop setting the main button asks first; "不保存" keeps no file', async () => {
  state.pauseBtnAction = 'stop';
  const before = recorderState.history.length;
  await startRecording();
  await deliver(300);
  assert.equal(mainButton().textContent, '停止录音');
  click(mainButton());
  assert.ok(document.getElementById('recorder-stop-confirm-modal'));
  decide('continue');
  assert.equal(document.getElementById('recorder-stop-confirm-modal'), null);
  assert.equal(recorderRuntime.recorder.state, 'recording');
  click(mainButton());
  decide('discard');
  await drain();
  assert.equal(recorderState.status, 'idle');
  assert.equal(recorderState.tip, '已结束本次录音，未保存到历史。');
  assert.equal(recorderState.history.length, before);
  assert.equal(session().ended, 'aborted');
  state.pauseBtnAction = 'pause';
});

test('a recording without data saves nothing and says why', async () => {
  capture.finalChunks = [];
  const before = recorderState.history.length;
  await startRecording();
  await recorder.finishRecorderSession(true);
  await recorder.finishRecorderSession(true);
  await drain();
  capture.finalChunks = [64];
  assert.equal(recorderState.history.length, before);
  assert.equal(session().ended, 'aborted');
  assert.equal(recorderState.tip, '录音已结束，但未捕获到可保存的音频数据。');
  assert.equal(recorderState.error, '本次录音时间过短或设备还未返回音频数据，请重试。');
  assert.equal(wrap.querySelector('.recorder-hint.error').textContent, recorderState.error);
});

test('a recording whose file could not be stored is not announced as saved', async () => {
  capture.finishFailure = '录音保存失败：No space left on device';
  const before = recorderState.history.length;
  const lastSaved = recorderState.lastSavedId;
  await startRecording();
  await deliver(500);
  await recorder.finishRecorderSession(true);
  await drain();
  capture.finishFailure = null;
  assert.equal(recorderState.status, 'idle');
  assert.equal(recorderState.history.length, before);
  assert.equal(recorderState.lastSavedId, lastSaved);
  assert.equal(recorderState.error, '录音保存失败：No space left on device');
  assert.notEqual(recorderState.tip, '录音已保存，可直接试听或设置到音效。');
});

test('an encoder failure mid-way ends the recording with its text and releases the capture', async () => {
  await startRecording();
  capture.appendFailure = '录音编码失败：Invalid argument';
  await deliver(500);
  capture.appendFailure = null;
  assert.equal(recorderState.status, 'idle');
  assert.equal(recorderState.error, '录音编码失败：Invalid argument');
  assert.ok(capture.streams.at(-1).tracks.every((track) => track.stopped));
  assert.equal(recorderRuntime.recorder, null);
});

test('a recording ended while it starts leaves no session and no error', async () => {
  let open;
  capture.moduleGate = new Promise((resolve) => { open = resolve; });
  click(mainButton());
  await drain();
  assert.equal(recorderState.status, 'recording');
  const sessions = capture.sessions.length;
  await recorder.finishRecorderSession(false);
  open();
  capture.moduleGate = null;
  await drain();
  assert.equal(recorderState.status, 'idle');
  assert.equal(recorderState.error, '');
  assert.ok(capture.sessions.slice(sessions).every((entry) => entry.ended === 'aborted'));
});

test('a stalled audio thread still ends the recording', async () => {
  capture.silentWorklet = true;
  await startRecording();
  await deliver(200);
  await recorder.finishRecorderSession(true);
  await new Promise((resolve) => { setTimeout(resolve, 1700); });
  await drain();
  capture.silentWorklet = false;
  assert.equal(recorderState.status, 'idle');
  assert.equal(session().ended, 'finished');
  assert.equal(session().bytes, 200);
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

test('the encoder text shows only when the worklet road itself is missing', () => {
  const { AudioWorkletNode } = globalThis;
  assert.equal(globalThis.MediaRecorder, undefined);
  assert.deepEqual(recorder.getRecorderSourceSupport('mic'), { supported: true, reason: '' });
  delete globalThis.AudioWorkletNode;
  try {
    assert.deepEqual(recorder.getRecorderSourceSupport('mic'), {
      supported: false,
      reason: '当前桌面版未开放录音编码接口，请更新到支持录音的新版本后再试。',
    });
  } finally {
    globalThis.AudioWorkletNode = AudioWorkletNode;
  }
});
