// How the item's colours started when the drawer was filled, and what a
// save stores for each of them.
import { editorElement, editorState } from './editorState.js';
import { getThemeDefaultColors, isThemePresetColorPair, normalizeHexColor, resolveEditorStoredColor } from './colors.js';

export function syncEditorColorTracking(sound) {
  const defaults = getThemeDefaultColors();
  const bg = normalizeHexColor(sound?.bgColor);
  const text = normalizeHexColor(sound?.textColor);
  const presetPair = isThemePresetColorPair(sound?.bgColor, sound?.textColor);
  Object.assign(editorState, {
    initialBgColor: bg,
    initialTextColor: text,
    initialUsesThemeBg: presetPair || !bg || bg === defaults.background,
    initialUsesThemeText: presetPair || !text || text === defaults.text,
    bgColorDirty: false,
    textColorDirty: false,
  });
  return defaults;
}

export function writeColorInputs(sound, defaults = getThemeDefaultColors()) {
  const bgInput = editorElement('edit-bg-color');
  const textInput = editorElement('edit-text-color');
  if (bgInput) bgInput.value = normalizeHexColor(sound?.bgColor) || defaults.background;
  if (textInput) textInput.value = normalizeHexColor(sound?.textColor) || defaults.text;
}

export function markColorTouched(inputId) {
  if (inputId === 'edit-bg-color') editorState.bgColorDirty = true;
  if (inputId === 'edit-text-color') editorState.textColorDirty = true;
}

export function resolveEditorColors() {
  const defaults = getThemeDefaultColors();
  return {
    bgColor: resolveEditorStoredColor(editorElement('edit-bg-color')?.value, defaults.background,
      editorState.initialBgColor, editorState.initialUsesThemeBg, editorState.bgColorDirty),
    textColor: resolveEditorStoredColor(editorElement('edit-text-color')?.value, defaults.text,
      editorState.initialTextColor, editorState.initialUsesThemeText, editorState.textColorDirty),
  };
}
