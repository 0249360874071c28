import { test } from 'node:test';
import assert from 'node:assert/strict';
import { startRecorderPage, drain, toastTexts, MEDIA_ROOT } from './recorderHarness.mjs';

const page = await startRecorderPage({ platform: 'Win32', snapshot: { recorder: { sourceMode: 'screen', history: [] } } });
const { recorder, host, document, capture } = page;
const { recorderState } = recorder;
const calls = (command) => host.log.filter((entry) => entry.command === command);

function scriptNativeAnswers(answer) {
  host.invoke = ((invoke) => (command, args) => {
    if (command === 'stop_windows_system_audio_recording') {
      host.log.push({ kind: 'invoke', command, args });
      return answer instanceof Error ? Promise.reject(answer.message) : Promise.resolve(answer);
    }
    if (command === 'pause_windows_system_audio_recording') {
      host.log.push({ kind: 'invoke', command, args });
      return Promise.reject('设备忙');
    }
    return invoke.call(host, command, args);
  })(host.invoke);
}

test('system sound on Windows records natively and saves what the command wrote', async () => {
  scriptNativeAnswers({ saved: true, mediaPath: 'recordings/a.wav', filePath: `${MEDIA_ROOT}/recordings/a.wav`, durationSeconds: 4.5 });
  await recorder.startRecorderSession();
  assert.equal(calls('start_windows_system_audio_recording').length, 1);
  assert.equal(capture.requests.length, 0, 'no web capture is opened');
  assert.equal(recorderState.status, 'recording');
  recorder.pauseRecorderSession();
  await drain();
  assert.equal(recorderState.status, 'paused');
  assert.equal(toastTexts(document).at(-1), '设备忙');
  await Promise.all([recorder.finishRecorderSession(true), recorder.finishRecorderSession(true)]);
  const stops = calls('stop_windows_system_audio_recording');
  assert.equal(stops.length, 1, 'a second stop does nothing');
  assert.match(stops[0].args.request.filename, /^录音_[\d-]+\.wav$/);
  assert.equal(recorderState.status, 'idle');
  assert.deepEqual(
    { name: recorderState.history[0].name + '.wav', src: recorderState.history[0].src, duration: recorderState.history[0].duration, sourceMode: recorderState.history[0].sourceMode },
    { name: stops[0].args.request.filename, src: stops[0].args.request.filename, duration: 4.5, sourceMode: 'screen' },
  );
});

test('a failed native stop leaves the recorder idle with its message', async () => {
  host.invoke = ((invoke) => (command, args) => (command === 'stop_windows_system_audio_recording'
    ? Promise.reject('当前平台不支持 Windows 原生系统声录制。')
    : invoke.call(host, command, args)))(host.invoke);
  await recorder.startRecorderSession();
  await recorder.finishRecorderSession(false);
  assert.equal(recorderState.status, 'idle');
  assert.equal(recorderState.error, '当前平台不支持 Windows 原生系统声录制。');
  assert.equal(recorder.recorderRuntime.nativeMode, '');
});
