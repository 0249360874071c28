// Theme switching and the theme-dependent painting of range inputs.
import { state } from './state.js';

const LIGHT_TRACK_THEMES = new Set(['theme1', 'theme4', 'theme5', 'theme6']);
// Accents of the style sheet, used when the computed style cannot be read.
const THEME_ACCENTS = {
  theme1: '#329291',
  theme3: '#cf3928',
  theme4: '#ff6a5d',
  theme5: '#36b37e',
  theme6: '#2587ee',
};
const THEME_DOT_COLORS = { theme1: '#f7fdff', theme3: '#2d2d2d', theme5: '#36b37e' };

export function themeDotColor(themeId) {
  return THEME_DOT_COLORS[themeId] || '#2587ee';
}

export function applyThemeAttribute(themeId = state.theme) {
  globalThis.document?.documentElement.setAttribute('data-theme', themeId);
}

function currentAccent() {
  const root = globalThis.document?.documentElement;
  const view = root?.ownerDocument.defaultView;
  const computed = root && view ? view.getComputedStyle(root).getPropertyValue('--accent').trim() : '';
  return computed || THEME_ACCENTS[state.theme] || THEME_ACCENTS.theme3;
}

function numberOr(value, fallback) {
  const number = Number.parseFloat(value);
  return Number.isFinite(number) ? number : fallback;
}

export function rangeTrackBackground(percent, accent, themeId) {
  const rest = LIGHT_TRACK_THEMES.has(themeId) ? 'rgba(0,0,0,0.1)' : 'rgba(255,255,255,0.12)';
  return `linear-gradient(90deg, ${accent} 0%, ${accent} ${percent}%, ${rest} ${percent}%, ${rest} 100%)`;
}

export function paintRangeTrack(input) {
  if (!input) return;
  const min = numberOr(input.min, 0);
  const max = numberOr(input.max, 100);
  const value = numberOr(input.value, min);
  const span = max - min;
  const percent = span > 0 ? Math.min(100, Math.max(0, ((value - min) / span) * 100)) : 0;
  input.style.background = rangeTrackBackground(percent, currentAccent(), state.theme);
}
