// Moving between the home view and the steps of the two flows.
import { hasNativeInvoke } from '../shell/bridge.js';
import { pageHooks, scheduleAppStoreSave } from '../shell/pageHooks.js';
import { shareState, resetShareExportFeedback, setExportBanner, createIdMap } from './shareState.js';
import { createShareExportName } from './exportNames.js';
import { resetShareImportFeedback } from './importMapping.js';

const render = () => pageHooks.renderSharePage();

export function openShareMode(mode) {
  shareState.mode = mode === 'export' || mode === 'import' ? mode : 'home';
  shareState.step = 0;
  shareState.message = '';
  resetShareExportFeedback();
  shareState.importCompleted = false;
  shareState.importing = false;
  shareState.importProgressCurrent = 0;
  shareState.importProgressTotal = 0;
  shareState.importAttachments = createIdMap();
  if (shareState.mode === 'export') shareState.exportName = createShareExportName();
  if (shareState.mode === 'import') {
    shareState.importBundle = null;
    shareState.importFileName = '';
    shareState.importSelections = createIdMap();
    shareState.importMappings = createIdMap();
    shareState.importModes = createIdMap();
    resetShareImportFeedback();
  }
  scheduleAppStoreSave();
  render();
}

export function goShareStep(direction) {
  const needsFolder = shareState.mode === 'export' && shareState.step === 1 && direction > 0
    && hasNativeInvoke() && !shareState.exportDirectory.trim();
  if (needsFolder) {
    setExportBanner('请先选择导出目录。', 'error');
    shareState.exportCompleted = false;
    render();
    return;
  }
  shareState.step = Math.min(2, Math.max(0, shareState.step + direction));
  render();
}

export function goShareHome() {
  shareState.mode = 'home';
  shareState.step = 0;
  scheduleAppStoreSave();
  render();
}

// A choice of the current flow makes its last result stale.
export function resetCurrentModeFeedback() {
  if (shareState.mode === 'import') resetShareImportFeedback();
  else resetShareExportFeedback();
}
