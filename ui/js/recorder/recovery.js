// Recordings cut off by a crash or a kill of the application or of this page
// are kept by the native side when the page starts; they join the history
// like any saved recording.
import { hasNativeInvoke, invokeNative } from '../shell/bridge.js';
import { recorderState } from './recorderState.js';
import { addSavedRecording } from './savedRecording.js';
import { rerenderRecorderIfShown } from './feedback.js';
import { hydrateRecorderDevices } from './captureStream.js';

function recoveredPayload(entry) {
  const name = typeof entry?.name === 'string' && entry.name ? entry.name : '';
  const filePath = typeof entry?.filePath === 'string' ? entry.filePath : '';
  if (!name || !filePath) return null;
  const createdMs = Number(entry.createdAt);
  return {
    name,
    src: `${name}.webm`,
    mediaPath: typeof entry.mediaPath === 'string' ? entry.mediaPath : '',
    filePath,
    duration: Math.round((Number(entry.durationSeconds) || 0) * 10) / 10,
    createdAt: Number.isFinite(createdMs) && createdMs > 0 ? new Date(createdMs).toISOString() : '',
  };
}

export async function recoverCutOffRecordings() {
  if (!hasNativeInvoke()) return;
  try {
    const answer = await invokeNative('recover_capture_recordings');
    const payloads = (Array.isArray(answer?.recovered) ? answer.recovered : []).map(recoveredPayload).filter(Boolean);
    // Oldest first, so the history stays newest first.
    payloads.sort((a, b) => String(a.createdAt).localeCompare(String(b.createdAt)));
    for (const payload of payloads) addSavedRecording(payload);
    if (payloads.length) {
      recorderState.drawer = '';
      recorderState.tip = `已恢复 ${payloads.length} 条中断的录音，可在历史录音中试听。`;
      rerenderRecorderIfShown();
    }
  } catch (error) {
    console.error('recover_capture_recordings failed', error);
  }
  await hydrateRecorderDevices();
}
