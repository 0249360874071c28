// BgmTrack: a playlist track. It has the fields of a sound slot with the
// type "bgm", plus demo and demoSeed, and no playing mark.
import { resolveSourceFileName } from '../shell/fileNames.js';
import { sanitizeCssColor } from '../shell/safeValues.js';
import { takeSoundIndex } from '../store/soundIdentity.js';
import { sanitizeMediaPath, resolveMediaAbsolutePath, resolveMediaAudioUrl } from '../store/mediaPaths.js';
import { resolveBundledAudioUrl } from '../store/builtinAudio.js';
import { resolveCloudOriginUrl } from '../store/cloudReferences.js';
import { normalizeFadeInTime, normalizeSoundVolumeText } from '../store/soundRecords.js';
import { normalizeRange } from '../store/soundRecords.js';
import { toFiniteNumber } from '../store/values.js';
import { createDemoAudioUrl } from '../playback/demoTone.js';
import { normalizeShortcutText } from '../shell/shortcutText.js';

const BUILTIN_ASSET_SOURCE = /^localsoundslib\/music\/.+\.mp3$/i;
const LEGACY_BUILTIN_SOURCE = /^builtin:\/\/bgm\//i;

function text(value) {
  return typeof value === 'string' ? value.trim() : '';
}

function shortcutText(value) {
  return typeof value === 'string' && value ? text(normalizeShortcutText(value)) : '';
}

// Built-in music is shipped with the application and never kept in the
// playlist: it is dropped when the store loads.
export function isBuiltinBgmItem(item) {
  if (!item) return false;
  const label = typeof item.sourceLabel === 'string' ? item.sourceLabel : '';
  const src = typeof item.src === 'string' ? item.src : '';
  return label.includes('内置背景音乐') || BUILTIN_ASSET_SOURCE.test(src) || LEGACY_BUILTIN_SOURCE.test(src);
}

function firstAddress(options, src) {
  const origin = text(options.originAudioUrl) || text(resolveCloudOriginUrl(options));
  const found = text(options.audioUrl) || origin || text(resolveBundledAudioUrl(src));
  if (found) return found;
  if (options.demo) return createDemoAudioUrl(toFiniteNumber(options.demoSeed) ?? 1, 8);
  return src;
}

export function createBgmTrack(name, options = {}) {
  const source = options ?? {};
  const index = takeSoundIndex(toFiniteNumber(source.index) > 0 ? source.index : undefined);
  const src = text(source.src);
  const mediaPath = sanitizeMediaPath(source.mediaPath);
  const filePath = text(source.filePath) || resolveMediaAbsolutePath(mediaPath);
  return {
    index,
    name: name === null || name === undefined ? '' : String(name),
    src,
    audioUrl: filePath ? text(resolveMediaAudioUrl({ filePath })) : firstAddress(source, src),
    originAudioUrl: text(source.originAudioUrl),
    mediaPath,
    filePath,
    type: 'bgm',
    part_shortcut: shortcutText(source.part_shortcut),
    global_shortcut: shortcutText(source.global_shortcut),
    range: normalizeRange(source.range),
    fadeInStatus: Boolean(source.fadeInStatus),
    fadeInTime: normalizeFadeInTime(source.fadeInTime ?? 300),
    mystyle_speed_use: Boolean(source.mystyle_speed_use),
    mystyle_speed: text(source.mystyle_speed) || '1.0',
    mystyle_vol_use: Boolean(source.mystyle_vol_use),
    mystyle_vol: normalizeSoundVolumeText(source.mystyle_vol ?? '100'),
    sourceLabel: text(source.sourceLabel) || '本地导入',
    sourceFileName: resolveSourceFileName(source),
    demo: Boolean(source.demo),
    demoSeed: toFiniteNumber(source.demoSeed) ?? 1,
    duration: toFiniteNumber(source.duration) ?? toFiniteNumber(source.rangeMax) ?? 0,
    rangeMin: 0,
    rangeMax: toFiniteNumber(source.rangeMax) ?? toFiniteNumber(source.duration) ?? 0,
    // Kept from stored records: the editor adds them when it saves a track.
    bgColor: sanitizeCssColor(text(source.bgColor)),
    textColor: sanitizeCssColor(text(source.textColor)),
  };
}
