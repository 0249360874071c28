// Filling the drawer's fields from the item (on opening, after a reset and
// when the item's file was replaced).
import { state } from '../shell/state.js';
import { normalizeShortcutText } from '../shell/shortcutText.js';
import { editorElement, editorState, getEditorCurrentSound, sameIndex } from './editorState.js';
import { normalizeEditorSpeedValue, normalizeEditorVolumeValue, normalizeFadeInTimeValue } from './fieldValues.js';
import { syncEditorColorTracking, writeColorInputs } from './colorTracking.js';
import { renderCutControls } from './cutControls.js';
import { syncEditorFadeInControls, syncEditorStyleControls } from './styleControls.js';
import { refreshEditorMeta } from './meta.js';
import { renderEditorPreviewStrip } from './preview.js';
import { loadSoundDuration } from '../playback/soundDuration.js';
import { setMediaIcon } from '../shell/mediaIcon.js';

function setValue(id, value) {
  const element = editorElement(id);
  if (element) element.value = String(value);
}

function setChecked(id, on) {
  const element = editorElement(id);
  if (element) element.checked = Boolean(on);
}

export function updateNameCounter() {
  const counter = editorElement('edit-name-counter');
  if (counter) counter.textContent = `${String(editorElement('edit-name')?.value ?? '').length}/10`;
}

function fillShortcut(scope, stored) {
  const text = normalizeShortcutText(typeof stored === 'string' ? stored : '');
  setValue(`edit-${scope}-shortcut`, text);
  setChecked(`edit-use-${scope}`, Boolean(text));
}

function redrawAfterMeasure(sourceType, index) {
  if (!state.editorOpen || editorState.sourceType !== sourceType || !sameIndex(editorState.index, index)) return;
  const sound = getEditorCurrentSound();
  if (!sound) return;
  renderCutControls(sound);
  refreshEditorMeta(sound);
  renderEditorPreviewStrip(sound);
}

function measureDuration(sound) {
  if (!sound.audioUrl && !sound.name) return;
  const { sourceType, index } = editorState;
  Promise.resolve()
    .then(() => loadSoundDuration(sound))
    .then(() => redrawAfterMeasure(sourceType, index))
    .catch((error) => console.error('duration measurement failed', error));
}

export function applyEditorValues() {
  const sound = getEditorCurrentSound();
  if (!sound) return;
  const defaults = syncEditorColorTracking(sound);
  setValue('edit-name', sound.name ?? '');
  updateNameCounter();
  writeColorInputs(sound, defaults);
  setMediaIcon(editorElement('editor-preview-icon'), false);
  fillShortcut('part', sound.part_shortcut);
  fillShortcut('global', sound.global_shortcut);
  setChecked('edit-fade-in', sound.fadeInStatus);
  const fadeIn = normalizeFadeInTimeValue(sound.fadeInTime || 300);
  setValue('edit-fade-in-time', fadeIn);
  setValue('edit-fade-in-time-range', fadeIn);
  setChecked('edit-use-speed', sound.mystyle_speed_use);
  setValue('edit-speed', normalizeEditorSpeedValue(sound.mystyle_speed || '1.0'));
  setChecked('edit-use-sound-vol', sound.mystyle_vol_use);
  setValue('edit-sound-vol', normalizeEditorVolumeValue(sound.mystyle_vol || '100'));
  renderCutControls(sound);
  syncEditorFadeInControls();
  syncEditorStyleControls();
  refreshEditorMeta(sound);
  renderEditorPreviewStrip(sound);
  measureDuration(sound);
}
