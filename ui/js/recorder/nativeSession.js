// System sound through the native commands (Windows only; the page never
// chooses this mode elsewhere).
import { invokeNative } from '../shell/bridge.js';
import { showToast } from '../shell/toasts.js';
import { recorderState, recorderRuntime } from './recorderState.js';
import { rerenderRecorderIfShown } from './feedback.js';
import { stopRecorderTicker } from './levelBars.js';
import { cleanupRecorderRuntime } from './runtimeCleanup.js';
import { addSavedRecording, buildRecordingName, finishingTip, endedTip, NO_AUDIO_TIP } from './savedRecording.js';
import { userFacingText } from '../shell/userMessages.js';

export const NATIVE_SYSTEM_AUDIO_MODE = 'windowsSystemAudio';

function failureText(error, fallback) {
  return userFacingText(error, fallback);
}

export async function startNativeWindowsSystemRecorderSession() {
  await invokeNative('start_windows_system_audio_recording');
  recorderRuntime.nativeMode = NATIVE_SYSTEM_AUDIO_MODE;
}

function fireAndReport(command, fallback) {
  invokeNative(command).catch((error) => {
    console.error(`${command} failed`, error);
    showToast(failureText(error, fallback));
  });
}

export function pauseNativeRecording() {
  fireAndReport('pause_windows_system_audio_recording', '暂停系统声录制失败。');
}

export function resumeNativeRecording() {
  fireAndReport('resume_windows_system_audio_recording', '继续系统声录制失败。');
}

export async function finalizeNativeWindowsSystemRecording(shouldSave) {
  const name = buildRecordingName();
  const answer = await invokeNative('stop_windows_system_audio_recording', {
    request: { shouldSave, filename: shouldSave ? `${name}.wav` : null },
  });
  cleanupRecorderRuntime();
  recorderState.status = 'idle';
  recorderState.error = '';
  recorderState.timeMs = 0;
  recorderState.tip = endedTip(shouldSave);
  if (shouldSave && answer?.saved) {
    addSavedRecording({
      name,
      src: `${name}.wav`,
      mediaPath: typeof answer.mediaPath === 'string' ? answer.mediaPath : '',
      filePath: typeof answer.filePath === 'string' ? answer.filePath : '',
      duration: Number(answer.durationSeconds) || 0,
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
