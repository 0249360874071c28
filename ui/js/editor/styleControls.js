// Fade-in, speed and volume fields with their sliders and switches.
import {
  DEFAULT_FADE_IN_TIME,
  normalizeEditorSpeedValue,
  normalizeEditorVolumeValue,
  normalizeFadeInTimeValue,
} from './fieldValues.js';
import { editorElement } from './editorState.js';

const STYLE_PAIRS = {
  speed: { toggle: 'edit-use-speed', field: 'edit-speed', slider: 'edit-speed-range', normalize: normalizeEditorSpeedValue, reset: '1.0' },
  volume: { toggle: 'edit-use-sound-vol', field: 'edit-sound-vol', slider: 'edit-sound-vol-range', normalize: normalizeEditorVolumeValue, reset: '100' },
};

function isChecked(id) {
  return Boolean(editorElement(id)?.checked);
}

function setValue(id, value) {
  const element = editorElement(id);
  if (element) element.value = String(value);
}

function setDisabled(ids, disabled) {
  for (const id of ids) {
    const element = editorElement(id);
    if (element) element.disabled = disabled;
  }
}

// A field the user is typing in is left alone until it is committed, so a
// half-typed number is not replaced by its clamped value under the caret.
function isBeingTyped(element) {
  return Boolean(element) && element.ownerDocument?.activeElement === element;
}

export function readFadeInTime() {
  const field = editorElement('edit-fade-in-time')?.value;
  const slider = editorElement('edit-fade-in-time-range')?.value;
  return normalizeFadeInTimeValue(field || slider || DEFAULT_FADE_IN_TIME);
}

export function syncEditorFadeInControls() {
  const value = readFadeInTime();
  const field = editorElement('edit-fade-in-time');
  if (field && !isBeingTyped(field)) field.value = String(value);
  setValue('edit-fade-in-time-range', value);
  setDisabled(['edit-fade-in-time', 'edit-fade-in-time-range'], !isChecked('edit-fade-in'));
}

export function readStyleValue(kind) {
  const pair = STYLE_PAIRS[kind];
  return pair.normalize(editorElement(pair.field)?.value);
}

export function isStyleEnabled(kind) {
  return isChecked(STYLE_PAIRS[kind].toggle);
}

export function syncEditorStyleControls() {
  for (const pair of Object.values(STYLE_PAIRS)) {
    const value = pair.normalize(editorElement(pair.field)?.value);
    setValue(pair.field, value);
    setValue(pair.slider, value);
    setDisabled([pair.field, pair.slider], !isChecked(pair.toggle));
  }
}

export function setStyleValue(kind, value, enabled) {
  const pair = STYLE_PAIRS[kind];
  if (!pair) return;
  const box = editorElement(pair.toggle);
  if (box && enabled !== undefined) box.checked = enabled;
  setValue(pair.field, pair.normalize(value));
}

export function resetEditorStyle(mode = 'all') {
  for (const kind of Object.keys(STYLE_PAIRS)) {
    if (mode === 'all' || mode === kind) setStyleValue(kind, STYLE_PAIRS[kind].reset, false);
  }
  syncEditorStyleControls();
}

// "speed:0.8" ticks the speed switch and sets 0.8.
export function applyStylePreset(preset) {
  const [kind, value] = String(preset).split(':');
  if (!Object.hasOwn(STYLE_PAIRS, kind)) return false;
  setStyleValue(kind, value, true);
  syncEditorStyleControls();
  return true;
}

export function copySliderToField(sliderId) {
  const pair = Object.values(STYLE_PAIRS).find((row) => row.slider === sliderId);
  if (pair) setValue(pair.field, editorElement(sliderId)?.value ?? '');
  else if (sliderId === 'edit-fade-in-time-range') setValue('edit-fade-in-time', editorElement(sliderId)?.value ?? '');
}

// The fade-in, speed and volume fields as an item holds them.
export function readEditorStyleFields() {
  return {
    fadeInStatus: isChecked('edit-fade-in'),
    fadeInTime: readFadeInTime(),
    mystyle_speed_use: isStyleEnabled('speed'),
    mystyle_speed: readStyleValue('speed'),
    mystyle_vol_use: isStyleEnabled('volume'),
    mystyle_vol: readStyleValue('volume'),
  };
}
