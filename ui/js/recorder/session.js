// A recording in the web view: start, pause, resume, finish and the save of
// what the recorder captured.
import { state } from '../shell/state.js';
import { localFileAddress } from '../store/mediaPaths.js';
import { PcmRecorder } from './pcmRecorder.js';
import { recorderState, recorderRuntime } from './recorderState.js';
import {
  normalizeRecorderSourceMode,
  isNativeWindowsSystemRecorderMode,
  isNativeCaptureRecorderMode,
} from './sourceSupport.js';
import { rerenderRecorderIfShown } from './feedback.js';
import { startRecorderTicker, stopRecorderTicker } from './levelBars.js';
import { cleanupRecorderRuntime } from './runtimeCleanup.js';
import { createRecorderStream, hydrateRecorderDevices } from './captureStream.js';
import { addSavedRecording, buildRecordingName, finishingTip, endedTip, NO_AUDIO_TIP } from './savedRecording.js';
import {
  startNativeWindowsSystemRecorderSession,
  startNativeCaptureRecorderSession,
  pauseNativeRecording,
  resumeNativeRecording,
  finishNativeRecording,
} from './nativeSession.js';

const START_FAILED_TEXT = '录音设备未准备好或当前环境不支持录音。';
const PAUSED_TIP = '录音已暂停，可继续录音，或结束后选择是否保存。';
const SAVE_FAILED_TEXT = '录音保存失败，请重试。';

let starting = false;
// The completion of the last stopped recording's file.
let finishing = Promise.resolve();

export function getRecorderRecordingHintText() {
  return state.pauseBtnAction === 'stop'
    ? '录制中，再点一次主按钮会停止本次录制。'
    : '录制中，再点一次主按钮可暂停。';
}

// One audio context at the chosen rate carries the level analyser and the
// recorder, so what is measured is what is recorded.
function createRecorderAudioContext() {
  const Context = globalThis.AudioContext || globalThis.webkitAudioContext;
  return new Context({ sampleRate: Number(recorderState.settings.sampleRate) });
}

function createAnalyser(context, source) {
  try {
    const analyser = context.createAnalyser();
    analyser.fftSize = 256;
    // Only measured, never connected to an output: nothing is heard.
    source.connect(analyser);
    recorderRuntime.analyser = analyser;
  } catch (error) {
    console.error('create analyser failed', error);
  }
}

function beginRecordingState() {
  recorderState.timeMs = 0;
  recorderState.pendingSave = false;
  recorderState.status = 'recording';
  recorderState.tip = getRecorderRecordingHintText();
  recorderState.error = '';
}

function failureText(error, fallback) {
  return error?.message || (typeof error === 'string' && error) || fallback;
}

function failStart(error) {
  cleanupRecorderRuntime();
  recorderState.status = 'idle';
  recorderState.tip = '';
  recorderState.error = failureText(error, START_FAILED_TEXT);
  rerenderRecorderIfShown();
}

// The count runs only while samples are being recorded: it begins when the
// capture delivers its first ones, and a resume before that waits for them.
function startTickerWhenCapturing() {
  if (recorderRuntime.nativeMode || recorderRuntime.recorder?.started) startRecorderTicker();
}

function watchRecorder(recorder) {
  const current = () => recorderRuntime.recorder === recorder;
  recorder.addEventListener('start', () => {
    if (current() && recorderState.status === 'recording' && !recorderRuntime.stopRequested) startRecorderTicker();
  });
  // A paused count shows exactly what was recorded up to the pause.
  recorder.addEventListener('progress', () => {
    if (!current() || recorderState.status !== 'paused') return;
    recorderState.timeMs = Math.round(recorder.recordedMs);
    rerenderRecorderIfShown();
  });
  recorder.addEventListener('dataavailable', (event) => {
    if (current() && event.data?.size > 0) recorderRuntime.chunks.push(event.data.size);
  });
  recorder.addEventListener('error', (event) => {
    if (!current()) return;
    console.error('recording encoder failed', event.error);
    failStart(event.error);
  });
  recorder.addEventListener('stop', () => {
    if (!current()) return;
    finishing = handleRecorderStopped(recorder).catch((error) => console.error('recorder save failed', error));
  });
}

async function startWebRecording() {
  await hydrateRecorderDevices();
  const stream = await createRecorderStream();
  recorderRuntime.stream = stream;
  const context = createRecorderAudioContext();
  recorderRuntime.audioContext = context;
  const source = context.createMediaStreamSource(stream);
  const { channelCount, bitrate } = recorderState.settings;
  const recorder = new PcmRecorder(source, { channelCount, audioBitsPerSecond: bitrate });
  recorderRuntime.recorder = recorder;
  recorderRuntime.chunks = [];
  beginRecordingState();
  createAnalyser(context, source);
  watchRecorder(recorder);
  rerenderRecorderIfShown();
  try {
    await recorder.start();
  } catch (error) {
    // A recording ended while it was starting has nothing left to report.
    if (recorder.discarded && recorderRuntime.recorder !== recorder) return;
    throw error;
  }
}

// The capture stopped by itself (a full disk, a lost device): what it holds
// is saved, and the reason stays on the page.
async function keepInterruptedRecording(reason) {
  if (recorderRuntime.stopRequested) return;
  await finishNativeRecording(true);
  // A failed save says more than the reason the capture stopped.
  if (!recorderState.error) recorderState.error = reason;
  rerenderRecorderIfShown();
}

// The press goes straight to the native side, which checks the devices
// itself (a listing first would delay the first recorded sample); after a
// refusal the sound server is asked again what it offers, so the source
// buttons show what went away.
async function startNativeCapture() {
  if (!recorderState.captureSources) await hydrateRecorderDevices();
  const support = normalizeRecorderSourceMode();
  if (!support.supported) throw new Error(support.reason);
  try {
    await startNativeCaptureRecorderSession(recorderState.sourceMode, keepInterruptedRecording);
  } catch (error) {
    hydrateRecorderDevices();
    throw error;
  }
  beginRecordingState();
  startRecorderTicker();
  rerenderRecorderIfShown();
}

export async function startRecorderSession() {
  if (starting || recorderState.status !== 'idle') return;
  const support = normalizeRecorderSourceMode();
  if (!support.supported) {
    recorderState.error = support.reason;
    recorderState.tip = '';
    rerenderRecorderIfShown();
    return;
  }
  starting = true;
  // The previous recording's file is completed before a new one begins.
  await finishing;
  try {
    if (isNativeCaptureRecorderMode(recorderState.sourceMode)) {
      await startNativeCapture();
    } else if (isNativeWindowsSystemRecorderMode(recorderState.sourceMode)) {
      await startNativeWindowsSystemRecorderSession();
      beginRecordingState();
      startRecorderTicker();
      rerenderRecorderIfShown();
    } else {
      await startWebRecording();
    }
  } catch (error) {
    failStart(error);
  } finally {
    starting = false;
  }
}

function enterPaused() {
  stopRecorderTicker();
  recorderState.status = 'paused';
  recorderState.tip = PAUSED_TIP;
  rerenderRecorderIfShown();
}

function enterRecording() {
  recorderState.status = 'recording';
  recorderState.tip = getRecorderRecordingHintText();
  startTickerWhenCapturing();
  rerenderRecorderIfShown();
}

// Native mode: the command runs in the background; web mode: only from the
// recorder state the step leaves.
function stepRecording(nativeStep, fromState, webStep, enter) {
  if (recorderRuntime.nativeMode) {
    nativeStep();
    enter();
    return;
  }
  const recorder = recorderRuntime.recorder;
  if (!recorder || recorder.state !== fromState) return;
  webStep(recorder);
  enter();
}

export function pauseRecorderSession() {
  const pause = (recorder) => {
    // The count freezes while the recorder still counts as recording.
    stopRecorderTicker();
    recorder.pause();
  };
  stepRecording(pauseNativeRecording, 'recording', pause, enterPaused);
}

export function resumeRecorderSession() {
  stepRecording(resumeNativeRecording, 'paused', (recorder) => recorder.resume(), enterRecording);
}

export async function finishRecorderSession(shouldSave) {
  const save = Boolean(shouldSave);
  if (recorderRuntime.nativeMode) {
    await finishNativeRecording(save);
    return;
  }
  const recorder = recorderRuntime.recorder;
  if (!recorder || recorderRuntime.stopRequested) return;
  recorderState.pendingSave = save;
  recorderRuntime.stopRequested = true;
  stopRecorderTicker();
  recorderState.tip = finishingTip(save);
  recorderState.error = '';
  rerenderRecorderIfShown();
  if (recorder.state === 'inactive') {
    cleanupRecorderRuntime();
    recorderState.status = 'idle';
    recorderState.tip = save ? NO_AUDIO_TIP : '已取消本次录音。';
    recorderState.error = save ? '录音开始后结束过快，暂时没有生成可保存内容。' : '';
    recorderState.timeMs = 0;
    rerenderRecorderIfShown();
    return;
  }
  recorder.stop();
}

export function recordingExtension(mimeType) {
  const type = String(mimeType || '');
  return ['ogg', 'wav', 'mp4'].find((word) => type.includes(word)) || 'webm';
}

// Runs once the recorder reported its stop: the file is completed and stored
// only when the recording is kept and holds audio, otherwise dropped.
async function handleRecorderStopped(recorder) {
  const shouldSave = recorderState.pendingSave;
  // The final count: every sample the audio thread recorded, up to its stop.
  recorderState.timeMs = Math.round(recorder.recordedMs);
  const duration = Math.round(recorderState.timeMs / 100) / 10;
  const hasAudio = recorderRuntime.chunks.length > 0;
  // The recorder outlives the cleanup: its file is still to be completed.
  recorderRuntime.recorder = null;
  cleanupRecorderRuntime();
  recorderState.status = 'idle';
  recorderState.tip = endedTip(shouldSave);
  recorderState.error = '';
  recorderState.timeMs = 0;
  if (shouldSave && hasAudio) {
    await saveRecording(recorder, duration);
  } else {
    recorder.discard();
    if (shouldSave) {
      recorderState.tip = NO_AUDIO_TIP;
      recorderState.error = '本次录音时间过短或设备还未返回音频数据，请重试。';
    }
  }
  rerenderRecorderIfShown();
}

// A recording is announced as saved only when its file is in the media folder.
async function saveRecording(recorder, duration) {
  const name = buildRecordingName();
  const fileName = `${name}.${recordingExtension(recorder.mimeType)}`;
  try {
    const saved = await recorder.finish(fileName);
    addSavedRecording({
      name,
      src: fileName,
      audioUrl: localFileAddress(saved.filePath),
      mediaPath: saved.mediaPath,
      filePath: saved.filePath,
      duration,
    });
  } catch (error) {
    recorder.discard();
    console.error('recording save failed', error);
    recorderState.tip = '';
    recorderState.error = failureText(error, SAVE_FAILED_TEXT);
  }
}

export function getRecorderPrimaryActionMode() {
  if (recorderState.status === 'idle') return 'start';
  if (recorderState.status === 'paused') return 'resume';
  return state.pauseBtnAction === 'stop' ? 'stop' : 'pause';
}
