// Recording through the native capture: on this platform every source is
// recorded by the sound server on the native side (the system sound through
// the system-sound commands, the microphone and the mix through the capture
// commands); on Windows only the system sound is native. The page keeps the
// count and the level bars from the native side's own figures, polled at
// every tick.
import { invokeNative } from '../shell/bridge.js';
import { state } from '../shell/state.js';
import { showToast } from '../shell/toasts.js';
import { recorderState, recorderRuntime } from './recorderState.js';
import { rerenderRecorderIfShown } from './feedback.js';
import { stopRecorderTicker } from './levelBars.js';
import { cleanupRecorderRuntime } from './runtimeCleanup.js';
import { addSavedRecording, buildRecordingName, finishingTip, endedTip, NO_AUDIO_TIP } from './savedRecording.js';
import { userFacingText } from '../shell/userMessages.js';
import { NativeCaptureWatch } from './nativeCaptureWatch.js';

export const NATIVE_SYSTEM_AUDIO_MODE = 'windowsSystemAudio';
export const NATIVE_CAPTURE_MODE = 'soundServerCapture';

const COMMANDS = {
  [NATIVE_SYSTEM_AUDIO_MODE]: {
    start: 'start_windows_system_audio_recording',
    pause: 'pause_windows_system_audio_recording',
    resume: 'resume_windows_system_audio_recording',
    stop: 'stop_windows_system_audio_recording',
  },
  [NATIVE_CAPTURE_MODE]: {
    start: 'start_capture_recording',
    pause: 'pause_capture_recording',
    resume: 'resume_capture_recording',
    stop: 'stop_capture_recording',
  },
};

// The file the native side writes is Opus in WebM.
const NATIVE_CAPTURE_EXTENSION = 'webm';

function failureText(error, fallback) {
  return userFacingText(error, fallback);
}

function commandsOf(mode) {
  return COMMANDS[mode] ?? COMMANDS[NATIVE_SYSTEM_AUDIO_MODE];
}

function captureRequest(sourceMode) {
  const { sampleRate, channelCount, bitrate, deviceId } = recorderState.settings;
  return {
    source: sourceMode,
    deviceId: String(deviceId || 'default'),
    outputDeviceId: String(state.audioOutputDeviceId || 'default'),
    sampleRate: Number(sampleRate),
    channelCount: Number(channelCount),
    bitrate: Number(bitrate),
  };
}

export async function startNativeWindowsSystemRecorderSession() {
  await invokeNative('start_windows_system_audio_recording');
  recorderRuntime.nativeMode = NATIVE_SYSTEM_AUDIO_MODE;
}

// Starts the sound server's capture of `sourceMode`; the system sound alone
// goes through the system-sound command.
export async function startNativeCaptureRecorderSession(sourceMode, onInterrupted) {
  const mode = sourceMode === 'screen' ? NATIVE_SYSTEM_AUDIO_MODE : NATIVE_CAPTURE_MODE;
  await invokeNative(commandsOf(mode).start, { request: captureRequest(sourceMode) });
  recorderRuntime.nativeMode = mode;
  const watch = new NativeCaptureWatch(onInterrupted);
  recorderRuntime.nativeWatch = watch;
  recorderRuntime.analyser = watch;
  watch.start();
}

function fireAndReport(command, fallback) {
  invokeNative(command).catch((error) => {
    console.error(`${command} failed`, error);
    showToast(failureText(error, fallback));
  });
}

// A paused count shows exactly what was recorded up to the pause: the native
// side is asked once the pause took effect (the last tick may be older).
async function showCountAtPause(watch) {
  await watch.refresh();
  if (recorderRuntime.nativeWatch !== watch || recorderState.status !== 'paused') return;
  recorderState.timeMs = Math.round(watch.elapsedMs());
  rerenderRecorderIfShown();
}

export function pauseNativeRecording() {
  const watch = recorderRuntime.nativeWatch;
  watch?.pause();
  const command = commandsOf(recorderRuntime.nativeMode).pause;
  invokeNative(command)
    .then(() => (watch ? showCountAtPause(watch) : null))
    .catch((error) => {
      console.error(`${command} failed`, error);
      showToast(failureText(error, '暂停系统声录制失败。'));
    });
}

export function resumeNativeRecording() {
  recorderRuntime.nativeWatch?.resume();
  fireAndReport(commandsOf(recorderRuntime.nativeMode).resume, '继续系统声录制失败。');
}

export async function finalizeNativeWindowsSystemRecording(shouldSave) {
  const mode = recorderRuntime.nativeMode;
  const name = buildRecordingName();
  const extension = mode === NATIVE_CAPTURE_MODE || recorderRuntime.nativeWatch ? NATIVE_CAPTURE_EXTENSION : 'wav';
  const fileName = `${name}.${extension}`;
  const answer = await invokeNative(commandsOf(mode).stop, {
    request: { shouldSave, filename: shouldSave ? fileName : null },
  });
  cleanupRecorderRuntime();
  recorderState.status = 'idle';
  recorderState.error = '';
  recorderState.timeMs = 0;
  recorderState.tip = endedTip(shouldSave);
  if (shouldSave && answer?.saved) {
    addSavedRecording({
      name,
      src: fileName,
      mediaPath: typeof answer.mediaPath === 'string' ? answer.mediaPath : '',
      filePath: typeof answer.filePath === 'string' ? answer.filePath : '',
      duration: Math.round((Number(answer.durationSeconds) || 0) * 10) / 10,
    });
  } else if (shouldSave) {
    recorderState.tip = NO_AUDIO_TIP;
    recorderState.error = '本次录音时间过短或当前系统没有可录制的播放声音，请重试。';
  }
  rerenderRecorderIfShown();
}

export async function finishNativeRecording(shouldSave) {
  if (recorderRuntime.stopRequested) return;
  recorderRuntime.stopRequested = true;
  stopRecorderTicker();
  recorderState.tip = finishingTip(shouldSave);
  recorderState.error = '';
  rerenderRecorderIfShown();
  try {
    await finalizeNativeWindowsSystemRecording(shouldSave);
  } catch (error) {
    cleanupRecorderRuntime();
    recorderState.status = 'idle';
    recorderState.tip = '';
    recorderState.error = failureText(error, '系统声录制结束失败，请重试。');
    rerenderRecorderIfShown();
  }
}
