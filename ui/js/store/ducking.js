// Ducking settings checked against the restored volumes: the ducked volume
// can never be above the volume of what it lowers.
import { state } from '../shell/state.js';
import { clamp, isPlainRecord, ownValue, toFiniteNumber } from './values.js';

function wholePercent(value) {
  const number = toFiniteNumber(value);
  return number === null ? 0 : clamp(Math.round(number), 0, 100);
}

export function normalizeDuckingSpeed(value) {
  const number = toFiniteNumber(value);
  if (number === null) return 2;
  return clamp(Math.round(Math.round(number / 0.2) * 0.2 * 10) / 10, 0.2, 4);
}

export function duckingVolumeCeiling(target, bgmVolume, soundVolume) {
  const music = wholePercent(bgmVolume);
  const sound = wholePercent(soundVolume);
  if (target === 'sound') return sound;
  if (target === 'both') return Math.max(music, sound);
  return music;
}

export function normalizeDuckingVolume(value, ceiling) {
  const number = toFiniteNumber(value);
  if (number === null) return Math.min(10, ceiling);
  return clamp(Math.round(number), 0, ceiling);
}

export function restoreDuckingSettings(storedState, bgmVolume) {
  const stored = isPlainRecord(storedState) ? storedState : {};
  const storedSpeed = ownValue(stored, 'duckingSpeed');
  const storedVolume = ownValue(stored, 'duckingVolume');
  state.duckingSpeed = normalizeDuckingSpeed(storedSpeed === undefined ? state.duckingSpeed : storedSpeed);
  const ceiling = duckingVolumeCeiling(state.duckingTarget, bgmVolume, state.volume);
  state.duckingVolume = normalizeDuckingVolume(storedVolume === undefined ? state.duckingVolume : storedVolume, ceiling);
}
