// Entry of the editor drawer: plugs it into the shell, the board, the
// music page and the hotkey capture through the page hooks.
import { installPageHooks } from '../shell/pageHooks.js';
import { addBodyClickRoute } from '../shell/bodyClicks.js';
import { setEditorTab } from './drawerRender.js';
import { refreshEditorForSound } from './itemActions.js';
import { syncEditorPlaybackViews } from './playbackViews.js';

addBodyClickRoute(5, '[data-editor-tab]', (element) => setEditorTab(element.getAttribute('data-editor-tab')));

installPageHooks('editor', {
  refreshEditorForSound,
  syncEditorPlaybackViews,
});

export { openEditor, closeEditor } from './drawerOpen.js';
export { setEditorTab, renderEditor } from './drawerRender.js';
export { applyEditorValues } from './fillFields.js';
export { saveEditor } from './saveEditor.js';
export { validateEditorShortcuts } from './shortcutValidation.js';
export { clearSoundInfoSafe, clearSoundInfo, copyCurrentSound, resetSoundToFactory } from './itemActions.js';
export { editorState, findSoundByIndex, getEditorList, getEditorCurrentSound } from './editorState.js';
export * from './cutTime.js';
export * from './cutDraft.js';
export * from './cutControls.js';
export * from './fieldValues.js';
export * from './colors.js';
export * from './styleControls.js';
export * from './meta.js';
export * from './preview.js';
export { syncCurrentSoundAfterEditorSave } from './afterSave.js';
export { editorWaveformState, WAVEFORM_BUCKET_COUNT } from './waveformState.js';
export * from './waveformPeaks.js';
export * from './waveformSource.js';
export * from './waveformLoad.js';
export * from './waveformDraw.js';
export * from './waveformDrag.js';
export { resetWaveFold, toggleWaveFold, isWaveFoldOpen } from './waveformFold.js';
