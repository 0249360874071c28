// Opening and closing the drawer. Closing stores nothing: the next opening
// reads the item again.
import { state } from '../shell/state.js';
import { editorElement, editorState, findSoundByIndex } from './editorState.js';
import { renderEditor } from './drawerRender.js';
import { applyEditorValues } from './fillFields.js';
import { resetEditorPreviewDrag } from './preview.js';
import { resetWaveFold } from './waveformFold.js';
import { stopEditorWaveformDrag } from './waveformDrag.js';
import { setShortcutCaptureState } from '../hotkeys/editorCapture.js';

function showDrawer(visible) {
  editorElement('editor-mask')?.classList.toggle('hidden', !visible);
  editorElement('editor-drawer')?.classList.toggle('hidden', !visible);
}

export function openEditor(categoryId, soundIndex, mode = 'edit', sourceType = 'sound') {
  const kind = sourceType === 'bgm' ? 'bgm' : 'sound';
  const category = kind === 'bgm' ? 'bgm' : String(categoryId ?? '');
  if (!findSoundByIndex(category, soundIndex, kind)) return false;
  editorState.sourceType = kind;
  editorState.categoryId = category;
  editorState.index = Number(soundIndex);
  setShortcutCaptureState(null);
  state.editorMode = mode || 'edit';
  state.editorOpen = true;
  state.editorTab = 'base';
  resetEditorPreviewDrag();
  showDrawer(true);
  renderEditor();
  applyEditorValues();
  resetWaveFold();
  return true;
}

export function closeEditor() {
  setShortcutCaptureState(null);
  stopEditorWaveformDrag();
  resetEditorPreviewDrag();
  state.editorOpen = false;
  showDrawer(false);
}
