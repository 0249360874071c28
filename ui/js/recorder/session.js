// A recording in the web view: start, pause, resume, finish and the save of
// what the media recorder delivered.
import { state } from '../shell/state.js';
import { saveMediaAsset, localFileAddress } from '../store/index.js';
import { recorderState, recorderRuntime } from './recorderState.js';
import { normalizeRecorderSourceMode, isNativeWindowsSystemRecorderMode } from './sourceSupport.js';
import { rerenderRecorderIfShown } from './feedback.js';
import { startRecorderTicker, stopRecorderTicker } from './levelBars.js';
import { cleanupRecorderRuntime } from './runtimeCleanup.js';
import { createRecorderStream, hydrateRecorderDevices } from './captureStream.js';
import { addSavedRecording, buildRecordingName, finishingTip, endedTip, NO_AUDIO_TIP } from './savedRecording.js';
import {
  startNativeWindowsSystemRecorderSession,
  pauseNativeRecording,
  resumeNativeRecording,
  finishNativeRecording,
} from './nativeSession.js';

const START_FAILED_TEXT = '录音设备未准备好或当前环境不支持录音。';
const PAUSED_TIP = '录音已暂停，可继续录音，或结束后选择是否保存。';
const RECORDER_TIMESLICE_MS = 200;

let starting = false;

export function getRecorderRecordingHintText() {
  return state.pauseBtnAction === 'stop'
    ? '录制中，再点一次主按钮会停止本次录制。'
    : '录制中，再点一次主按钮可暂停。';
}

// The first format this web view can write; with none of them the recorder
// chooses its own (this WebKit writes only "audio/mp4").
function createMediaRecorder(stream) {
  const Recorder = globalThis.MediaRecorder;
  const supports = (type) => typeof Recorder.isTypeSupported !== 'function' || Recorder.isTypeSupported(type);
  const options = { audioBitsPerSecond: Number(recorderState.settings.bitrate) };
  const mimeType = ['audio/webm;codecs=opus', 'audio/webm'].find(supports);
  if (mimeType) options.mimeType = mimeType;
  return new Recorder(stream, options);
}

function createAnalyser(stream) {
  try {
    const Context = globalThis.AudioContext || globalThis.webkitAudioContext;
    const context = new Context();
    recorderRuntime.audioContext = context;
    const source = context.createMediaStreamSource(stream);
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

function failStart(error) {
  cleanupRecorderRuntime();
  recorderState.status = 'idle';
  recorderState.tip = '';
  recorderState.error = error?.message || (typeof error === 'string' && error) || START_FAILED_TEXT;
  rerenderRecorderIfShown();
}

async function startWebRecording() {
  await hydrateRecorderDevices();
  const stream = await createRecorderStream();
  recorderRuntime.stream = stream;
  const recorder = createMediaRecorder(stream);
  recorderRuntime.mediaRecorder = recorder;
  recorderRuntime.chunks = [];
  beginRecordingState();
  createAnalyser(stream);
  recorder.addEventListener('dataavailable', (event) => {
    if (event.data && event.data.size > 0 && recorderRuntime.mediaRecorder === recorder) {
      recorderRuntime.chunks.push(event.data);
    }
  });
  recorder.addEventListener('stop', () => {
    handleRecorderStopped(recorder).catch((error) => console.error('recorder save failed', error));
  });
  recorder.start(RECORDER_TIMESLICE_MS);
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
  try {
    if (isNativeWindowsSystemRecorderMode(recorderState.sourceMode)) {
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
  startRecorderTicker();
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
  const recorder = recorderRuntime.mediaRecorder;
  if (!recorder || recorder.state !== fromState) return;
  webStep(recorder);
  enter();
}

export function pauseRecorderSession() {
  stepRecording(pauseNativeRecording, 'recording', (recorder) => recorder.pause(), enterPaused);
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
  const recorder = recorderRuntime.mediaRecorder;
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

// Runs once the recorder reported its stop; the data is taken before cleanup.
async function handleRecorderStopped(recorder) {
  if (recorderRuntime.mediaRecorder !== recorder) return;
  const shouldSave = recorderState.pendingSave;
  const duration = Math.round(recorderState.timeMs / 100) / 10;
  const mimeType = recorder.mimeType || 'audio/webm';
  const chunks = recorderRuntime.chunks.slice();
  const blob = chunks.length ? new globalThis.Blob(chunks, { type: mimeType }) : null;
  cleanupRecorderRuntime();
  recorderState.status = 'idle';
  recorderState.tip = endedTip(shouldSave);
  recorderState.error = '';
  recorderState.timeMs = 0;
  if (shouldSave && blob) {
    const name = buildRecordingName();
    const fileName = `${name}.${recordingExtension(mimeType)}`;
    const saved = await saveMediaAsset('recording', blob, fileName);
    // A failed save keeps the recording in memory for this run only.
    const audioUrl = saved?.filePath ? localFileAddress(saved.filePath) : globalThis.URL.createObjectURL(blob);
    addSavedRecording({
      name,
      src: fileName,
      audioUrl,
      mediaPath: saved?.mediaPath || '',
      filePath: saved?.filePath || '',
      duration,
    });
  } else if (shouldSave) {
    recorderState.tip = NO_AUDIO_TIP;
    recorderState.error = '本次录音时间过短或设备还未返回音频数据，请重试。';
  }
  rerenderRecorderIfShown();
}

export function getRecorderPrimaryActionMode() {
  if (recorderState.status === 'idle') return 'start';
  if (recorderState.status === 'paused') return 'resume';
  return state.pauseBtnAction === 'stop' ? 'stop' : 'pause';
}
