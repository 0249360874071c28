// Tile colours: an empty colour follows the theme. The drawer decides at
// save time whether a colour is the user's own or the theme's default.
import { state } from '../shell/state.js';

export const THEME_DEFAULT_SOUND_COLORS = Object.freeze({
  theme1: Object.freeze({ background: '#f7fdff', text: '#333333' }),
  theme3: Object.freeze({ background: '#2d2d2d', text: '#e0e0e0' }),
  theme4: Object.freeze({ background: '#f6baba', text: '#8b3a3a' }),
  theme5: Object.freeze({ background: '#f0faf4', text: '#1a3a2a' }),
  theme6: Object.freeze({ background: '#2587ee', text: '#ffffff' }),
});

export function getThemeDefaultColors() {
  const theme = Object.hasOwn(THEME_DEFAULT_SOUND_COLORS, state.theme) ? state.theme : 'theme3';
  return { ...THEME_DEFAULT_SOUND_COLORS[theme] };
}

export function normalizeHexColor(value) {
  const text = typeof value === 'string' ? value.trim().toLowerCase() : '';
  return /^#[0-9a-f]{6}$/.test(text) ? text : '';
}

export function isThemePresetColorPair(bg, text) {
  const background = normalizeHexColor(bg);
  const foreground = normalizeHexColor(text);
  if (!background && !foreground) return true;
  return Object.values(THEME_DEFAULT_SOUND_COLORS)
    .some((pair) => pair.background === background && pair.text === foreground);
}

export function resolveEditorStoredColor(currentValue, themeDefault, initialCustomValue, usesThemeByDefault, dirty) {
  if (!dirty) return usesThemeByDefault ? '' : normalizeHexColor(initialCustomValue);
  const chosen = normalizeHexColor(currentValue);
  if (!chosen || chosen === normalizeHexColor(themeDefault)) return '';
  return chosen;
}
