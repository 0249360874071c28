// Entry of the recorder: the recording session, its history and the page.
// Plugs them into the shell and the store when imported.
import { installPageHooks } from '../shell/pageHooks.js';
import { registerRecorderSnapshotSection } from './snapshotSection.js';
import { renderRecorderPage } from './pageRender.js';
import { cleanupRecorderRuntime } from './runtimeCleanup.js';
import { getRecorderPreviewName } from './historyActions.js';
import { finishRecorderSession } from './session.js';
import { recorderRuntime } from './recorderState.js';
import { bindRecorderPreviewEvents } from './previewEvents.js';

registerRecorderSnapshotSection();
bindRecorderPreviewEvents();

installPageHooks('recorder', {
  renderRecorderPage,
  // A recording the native side runs is ended too (not kept): it would
  // otherwise go on recording for no page.
  cleanupRecorderRuntime: async () => {
    if (recorderRuntime.nativeMode) await finishRecorderSession(false);
    cleanupRecorderRuntime();
  },
  getRecorderPreviewName,
});

export { recorderState, recorderRuntime } from './recorderState.js';
export {
  buildRecordingItemFromPayload,
  resolveRecorderItemFilePath,
  getRecorderVisibleHistory,
  getRecorderHistoryItem,
  getLatestRecorderItem,
} from './historyItems.js';
export {
  playRecorderHistoryItem,
  renameRecorderHistoryItem,
  deleteRecorderHistoryItems,
  importRecorderHistoryItem,
  importRecorderHistoryItems,
  toggleRecorderSelection,
  toggleRecorderSelectAll,
} from './historyActions.js';
export { setRecorderFeedback } from './feedback.js';
export { renderRecorderPage } from './pageRender.js';
export { renderRecorderDrawerContent } from './drawerRender.js';
export { toggleRecorderDrawer, chooseRecorderSource } from './pageControls.js';
export {
  startRecorderSession,
  pauseRecorderSession,
  resumeRecorderSession,
  finishRecorderSession,
  getRecorderRecordingHintText,
  getRecorderPrimaryActionMode,
} from './session.js';
export { toggleRecorderMainAction, promptRecorderStopDecision } from './stopDecision.js';
export { createRecorderStream, hydrateRecorderDevices } from './captureStream.js';
export { updateRecorderWaveform, startRecorderTicker, stopRecorderTicker } from './levelBars.js';
export { cleanupRecorderRuntime } from './runtimeCleanup.js';
export {
  getRecorderSourceSupport,
  normalizeRecorderSourceMode,
  getClientPlatformId,
  isMacDesktopRecorderModeUnavailable,
  isNativeWindowsSystemRecorderMode,
  getRecorderMicUnavailableText,
  getRecorderDisplayMediaUnavailableText,
} from './sourceSupport.js';
export { startNativeWindowsSystemRecorderSession, finalizeNativeWindowsSystemRecording } from './nativeSession.js';
export { getRecorderStatusMeta } from './statusMeta.js';
export { recoverCutOffRecordings } from './recovery.js';
export {
  formatRecorderSourceModeLabel,
  formatRecorderSampleRateLabel,
  formatRecorderBitrateLabel,
  getRecorderDeviceLabel,
} from './labels.js';
