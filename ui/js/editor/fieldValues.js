// Normalisers of the drawer's fade-in, speed and volume fields. Each reads
// its text with a leading-number parse, as typed values may carry units.
import { MAX_CUSTOM_SOUND_VOLUME } from '../shell/constants.js';

export const DEFAULT_FADE_IN_TIME = 300;

function leadingNumber(value) {
  return Number.parseFloat(value === null || value === undefined ? '' : String(value));
}

function clamp(value, low, high) {
  return Math.min(high, Math.max(low, value));
}

export function normalizeFadeInTimeValue(value) {
  const number = leadingNumber(value);
  if (!Number.isFinite(number)) return DEFAULT_FADE_IN_TIME;
  return Math.round(clamp(number, 100, 1000) / 50) * 50;
}

export function normalizeEditorSpeedValue(value) {
  const number = leadingNumber(value);
  if (!Number.isFinite(number)) return '1.0';
  return clamp(number, 0.5, 2).toFixed(1);
}

export function normalizeEditorVolumeValue(value) {
  const number = leadingNumber(value);
  if (!Number.isFinite(number)) return '100';
  return String(clamp(Math.round(number), 0, MAX_CUSTOM_SOUND_VOLUME));
}
