import { test } from 'node:test';
import assert from 'node:assert/strict';
import { importUi } from '../helpers/pageDom.mjs';
import { startRecorderPage, toastTexts } from './recorderHarness.mjs';

const page = await startRecorderPage({
  platform: 'MacIntel',
  snapshot: { recorder: { sourceMode: 'screen', history: [] } },
});
const { recorder, wrap, document } = page;
const { waveformFromFrequencies } = await importUi('recorder/levelBars.js');
const { buildRecordingName } = await importUi('recorder/savedRecording.js');
const { recordingExtension } = await importUi('recorder/session.js');

test('a stored system-sound source turns into the microphone on the mac desktop', () => {
  assert.equal(recorder.recorderState.sourceMode, 'mic');
  assert.equal(recorder.recorderState.tip, '当前 mac 桌面版仅支持麦克风录音，系统声和混合录制暂未开放。 已自动切换到麦克风。');
  assert.equal(wrap.querySelector('.recorder-hint').textContent, recorder.recorderState.tip);
});

test('choosing an unsupported source only explains why', () => {
  recorder.chooseRecorderSource('micAndScreen');
  assert.equal(recorder.recorderState.sourceMode, 'mic');
  assert.equal(recorder.recorderState.error, '');
  assert.equal(toastTexts(document).at(-1), '当前 mac 桌面版仅支持麦克风录音，系统声和混合录制暂未开放。');
});

test('labels of formats and modes', () => {
  const cases = [
    [recorder.formatRecorderSampleRateLabel, 44100, '44.1 kHz'],
    [recorder.formatRecorderSampleRateLabel, 48000, '48 kHz'],
    [recorder.formatRecorderSampleRateLabel, 800, '800 Hz'],
    [recorder.formatRecorderSampleRateLabel, 0, '--'],
    [recorder.formatRecorderBitrateLabel, 128000, '128 kbps'],
    [recorder.formatRecorderBitrateLabel, undefined, '--'],
    [recorder.formatRecorderSourceModeLabel, 'micAndScreen', '麦克风+系统声'],
    [recorder.formatRecorderSourceModeLabel, 'other', '麦克风'],
  ];
  for (const [format, value, expected] of cases) assert.equal(format(value), expected, `${format.name}(${value})`);
});

test('names use UTC time and extensions follow the recorder format', () => {
  assert.equal(buildRecordingName(new Date('2026-03-01T08:05:09Z')), '录音_2026-03-01-08-05-09');
  const cases = [['audio/ogg;codecs=opus', 'ogg'], ['audio/wav', 'wav'], ['audio/mp4', 'mp4'], ['audio/webm', 'webm'], ['', 'webm']];
  for (const [type, extension] of cases) assert.equal(recordingExtension(type), extension, type);
});

test('level bars: 20 of them, inner ones between 6 and 28', () => {
  const silent = waveformFromFrequencies(new Uint8Array(128));
  const loud = waveformFromFrequencies(new Uint8Array(128).fill(255));
  assert.equal(silent.length, 20);
  assert.deepEqual(silent, [3, ...Array(18).fill(6), 3]);
  assert.deepEqual(loud, [3, ...Array(18).fill(28), 3]);
  const ramp = waveformFromFrequencies(Uint8Array.from({ length: 128 }, (_, i) => i * 2));
  assert.equal(ramp[1], 6);
  assert.equal(ramp[18], Math.round(((17 * 7 + 3) * 2 / 255) * 28));
  const heights = Array.from(wrap.querySelectorAll('.recorder-bar'), (bar) => parseInt(bar.style.height, 10));
  assert.equal(heights.length, 20);
  assert.ok(heights.every((height) => height >= 6));
});
