// Times of the cut range: parsing what the user types, writing it back in
// the chosen format, and keeping a range inside the sound's length.
import { state } from '../shell/state.js';

export const CUT_TIME_FORMATS = Object.freeze(['seconds', 'clock']);

const PLAIN_SECONDS = /^\d+(\.\d+)?$/;
const WHOLE_NUMBER = /^\d+$/;

export function parseEditorTimeValue(value) {
  if (typeof value === 'number') return Number.isFinite(value) ? value : Number.NaN;
  const text = value === null || value === undefined ? '' : String(value).trim();
  if (!text) return Number.NaN;
  if (PLAIN_SECONDS.test(text)) return Number(text);
  const normalized = text
    .replace(/：/g, ':')
    .replace(/\s+/g, '')
    .replace(/[时分]/g, ':')
    .replace(/秒/g, '');
  const parts = normalized.split(':');
  if (parts.length < 2 || parts.length > 3) return Number.NaN;
  const last = parts[parts.length - 1];
  if (!PLAIN_SECONDS.test(last)) return Number.NaN;
  if (!parts.slice(0, -1).every((part) => WHOLE_NUMBER.test(part))) return Number.NaN;
  const numbers = parts.map(Number);
  if (numbers.length === 2) return numbers[0] * 60 + numbers[1];
  return numbers[0] * 3600 + numbers[1] * 60 + numbers[2];
}

export function canParseEditorTimeValue(value) {
  return Number.isFinite(parseEditorTimeValue(value));
}

function nonNegative(value) {
  const number = typeof value === 'number' ? value : Number(value);
  return Number.isFinite(number) && number > 0 ? number : 0;
}

export function currentCutTimeFormat() {
  return CUT_TIME_FORMATS.includes(state.editorCutTimeDisplay) ? state.editorCutTimeDisplay : 'seconds';
}

export function formatEditorClockTime(value) {
  const tenths = Math.round(nonNegative(value) * 10);
  const hours = Math.floor(tenths / 36000);
  const minutes = Math.floor((tenths % 36000) / 600);
  const seconds = ((tenths % 600) / 10).toFixed(1).padStart(4, '0');
  return `${String(hours).padStart(2, '0')}:${String(minutes).padStart(2, '0')}:${seconds}`;
}

export function formatEditorCutTime(value, { mode, withUnit = true } = {}) {
  const format = CUT_TIME_FORMATS.includes(mode) ? mode : currentCutTimeFormat();
  if (format === 'clock') return formatEditorClockTime(value);
  const text = nonNegative(value).toFixed(1);
  return withUnit ? `${text}s` : text;
}

export function formatEditorSeconds(value) {
  return formatEditorCutTime(value, { withUnit: true });
}

function roundToTenth(value) {
  return Math.round(value * 10) / 10;
}

// The longest range the item allows: its duration, else its rangeMax.
export function getCutMax(sound) {
  return nonNegative(sound?.duration) || nonNegative(sound?.rangeMax);
}

function clampTo(value, max) {
  return Math.min(max, Math.max(0, value));
}

export function clampCutRange(sound, nextStart, nextEnd) {
  const max = getCutMax(sound);
  if (max <= 0) return [0, 0];
  const parsedStart = parseEditorTimeValue(nextStart);
  const parsedEnd = parseEditorTimeValue(nextEnd);
  let start = clampTo(Number.isFinite(parsedStart) ? parsedStart : 0, max);
  let end = clampTo(Number.isFinite(parsedEnd) ? parsedEnd : max, max);
  if (end < start) [start, end] = [end, start];
  return [roundToTenth(start), roundToTenth(end)];
}

export function hasMeaningfulCutRange(max, start, end) {
  return max > 0 && end > start && (start > 0 || end < max);
}

// Start and end of a preset for a sound of length max (null when max is 0).
export function cutPresetRange(preset, max) {
  if (!(max > 0)) return null;
  switch (preset) {
    case 'full':
      return [0, max];
    case 'intro-1':
      return [0, Math.min(max, 1)];
    case 'intro-3':
      return [0, Math.min(max, 3)];
    case 'middle-5': {
      const length = Math.min(max, 5);
      const start = Math.max(0, (max - length) / 2);
      return [start, Math.min(max, start + length)];
    }
    case 'outro-3':
      return [Math.max(0, max - 3), max];
    default:
      return null;
  }
}
