// SoundRecord: the stored and exported form of a slot or track. It carries no
// absolute file path and no in-memory or local-file address.
import { MAX_CUSTOM_SOUND_VOLUME } from '../shell/constants.js';
import { persistableAudioAddress, isInMemoryAddress } from './addresses.js';
import { isCloudBackedItem, resolveCloudOriginUrl } from './cloudReferences.js';
import { sanitizeMediaPath } from './mediaPaths.js';
import { DEFAULT_FADE_IN_MS } from './soundItem.js';
import { asText, clamp, toFiniteNumber } from './values.js';

// Missing or zero gives the default; else 100 to 1000 in steps of 50.
export function normalizeFadeInTime(value) {
  const number = toFiniteNumber(value);
  if (number === null || number === 0) return DEFAULT_FADE_IN_MS;
  return clamp(Math.round(number / 50) * 50, 100, 1000);
}

export function normalizeSoundVolumeText(value) {
  const number = toFiniteNumber(value);
  if (number === null) return '100';
  return String(clamp(Math.round(number), 0, MAX_CUSTOM_SOUND_VOLUME));
}

// false, or [start, end] in seconds.
export function normalizeRange(value) {
  if (!Array.isArray(value) || value.length < 2) return false;
  const start = toFiniteNumber(value[0]);
  const end = toFiniteNumber(value[1]);
  return start === null || end === null ? false : [start, end];
}

// The address a record keeps: none for in-memory addresses; the remote origin
// when there is one; none for a media file (rebuilt from its path); else the
// item's own address when it is remote or one of the page's assets.
export function resolvePersistedAudioUrl(item) {
  if (!item || isInMemoryAddress(item.audioUrl)) return '';
  const origin = resolveCloudOriginUrl(item);
  if (origin) return origin;
  if (item.mediaPath) return '';
  return persistableAudioAddress(item.audioUrl);
}

// A source reference is a name or path; an in-memory address put there for
// one run is never written down.
function persistedSource(value) {
  return isInMemoryAddress(value) ? '' : asText(value);
}

function persistedOrigin(item) {
  if (!isCloudBackedItem(item)) return '';
  return resolveCloudOriginUrl(item) || persistableAudioAddress(item.originAudioUrl);
}

function positiveOr(...values) {
  for (const value of values) {
    const number = toFiniteNumber(value);
    if (number) return number;
  }
  return 0;
}

export function buildSoundExportPayload(item, includeShortcuts = true) {
  const source = item ?? {};
  return {
    index: toFiniteNumber(source.index) ?? 0,
    name: asText(source.name),
    src: persistedSource(source.src),
    audioUrl: resolvePersistedAudioUrl(source),
    originAudioUrl: persistedOrigin(source),
    mediaPath: sanitizeMediaPath(source.mediaPath),
    type: asText(source.type) || 'sound',
    part_shortcut: includeShortcuts ? asText(source.part_shortcut) : '',
    global_shortcut: includeShortcuts ? asText(source.global_shortcut) : '',
    range: normalizeRange(source.range),
    fadeInStatus: Boolean(source.fadeInStatus),
    fadeInTime: normalizeFadeInTime(source.fadeInTime),
    mystyle_speed_use: Boolean(source.mystyle_speed_use),
    mystyle_speed: asText(source.mystyle_speed) || '1.0',
    mystyle_vol_use: Boolean(source.mystyle_vol_use),
    mystyle_vol: asText(source.mystyle_vol) || '100',
    sourceLabel: asText(source.sourceLabel),
    sourceFileName: asText(source.sourceFileName),
    duration: positiveOr(source.duration, source.rangeMax),
    rangeMax: positiveOr(source.rangeMax, source.duration),
    demo: Boolean(source.demo),
    demoSeed: positiveOr(source.demoSeed) || 1,
    bgColor: asText(source.bgColor),
    textColor: asText(source.textColor),
  };
}
