// Volume, fade and ducking numbers. Factors keep three decimals; percentages
// are whole numbers, 0..100 for master volumes and 0..300 for an item's own.
import { MAX_CUSTOM_SOUND_VOLUME } from '../shell/constants.js';

export const DUCKING_TARGETS = Object.freeze(['bgm', 'sound', 'both']);

// A number from a number or a non-blank text; NaN otherwise.
export function readNumber(value) {
  if (typeof value === 'number') return value;
  if (typeof value === 'string' && value.trim()) return Number(value);
  return Number.NaN;
}

export function roundFactor(value) {
  return Math.round(value * 1000) / 1000;
}

function clampWhole(value, max) {
  const number = readNumber(value);
  return Math.min(max, Math.max(0, Math.round(Number.isFinite(number) ? number : 0)));
}

export function clampPercentage(value) {
  return clampWhole(value, 100);
}

export function clampCustomVolumePercentage(value) {
  return clampWhole(value, MAX_CUSTOM_SOUND_VOLUME);
}

// 100..1000 ms in steps of 50 (halves round up); 300 when not a number.
export function normalizeFadeInTimeValue(value) {
  const number = typeof value === 'number' ? value : Number.parseFloat(value);
  if (!Number.isFinite(number)) return 300;
  return Math.round(Math.min(1000, Math.max(100, number)) / 50) * 50;
}

// Seconds in steps of 0.2 within 0.2..4; 2 when not a number.
export function normalizeDuckingSpeedValue(value) {
  const number = readNumber(value);
  if (!Number.isFinite(number)) return 2;
  return Math.min(4, Math.max(0.2, Math.round(number * 5) / 5));
}

// The ducking level cannot exceed the master volume of what it lowers.
// masters: { bgm, sound } in percent.
export function getDuckingVolumeMaxFor(target, masters) {
  let max = 0;
  if (target === 'bgm' || target === 'both') max = Math.max(max, clampPercentage(masters.bgm));
  if (target === 'sound' || target === 'both') max = Math.max(max, clampPercentage(masters.sound));
  return max;
}

export function normalizeDuckingVolumeFor(value, target, masters) {
  const max = getDuckingVolumeMaxFor(target, masters);
  const number = readNumber(value);
  if (!Number.isFinite(number)) return Math.min(10, max);
  return Math.min(max, Math.max(0, Math.round(number)));
}

// The factor an item plays at. duckLevel: the ducking level in percent when
// ducking is in force for the item's player, else null. Ducking only lowers.
export function effectiveVolumeFactor(item, masterPercent, duckLevel) {
  const base = item?.mystyle_vol_use ? clampCustomVolumePercentage(item.mystyle_vol) : clampPercentage(masterPercent);
  if (duckLevel === null || duckLevel === undefined) return base / 100;
  return roundFactor(Math.min(base, duckLevel) / 100);
}

// managed: the factor as kept (3 decimals, at least 0); element: what the
// element alone can carry (at most 1); gain: the factor for a gain stage.
export function splitVolumeFactor(factor) {
  const number = readNumber(factor);
  const target = roundFactor(Math.max(0, Number.isFinite(number) ? number : 0));
  return { managed: target, element: Math.min(1, target), gain: target };
}

export function playbackRateOf(item) {
  if (!item?.mystyle_speed_use) return 1;
  const rate = readNumber(item.mystyle_speed);
  return Number.isFinite(rate) && rate > 0 ? rate : 1;
}

export function fadeInLengthOf(item) {
  const time = readNumber(item?.fadeInTime);
  return normalizeFadeInTimeValue(!Number.isFinite(time) || time === 0 ? 300 : time);
}
