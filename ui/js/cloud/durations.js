// Lengths of cloud sounds, as the manifest may give them in three forms.
import { formatBgmTime } from '../shell/timeFormat.js';

const round3 = (value) => Math.round(value * 1000) / 1000;

export function parseCloudDurationTextToSeconds(rawText) {
  if (typeof rawText !== 'string') return 0;
  const trimmed = rawText.trim();
  if (!trimmed) return 0;
  let total = 0;
  for (const part of trimmed.split(':')) {
    if (part.trim() === '') return 0;
    const value = Number(part);
    if (!Number.isFinite(value) || value < 0) return 0;
    total = total * 60 + value;
  }
  return total;
}

function positiveNumber(raw) {
  if (raw === null || raw === undefined || raw === '') return 0;
  const value = Number(raw);
  return Number.isFinite(value) && value > 0 ? value : 0;
}

export function resolveCloudDurationSeconds(rawSeconds, rawMs, rawText) {
  const seconds = positiveNumber(rawSeconds);
  if (seconds) return round3(seconds);
  const ms = positiveNumber(rawMs);
  if (ms) return round3(ms / 1000);
  const fromText = parseCloudDurationTextToSeconds(rawText);
  return fromText > 0 ? fromText : 0;
}

export function formatCloudDurationLabel(target) {
  if (target && typeof target === 'object') {
    const text = typeof target.durationText === 'string' ? target.durationText.trim() : '';
    return text || formatBgmTime(target.duration);
  }
  return formatBgmTime(target);
}
