// The live sound slot.
import { takeSoundIndex } from './soundIdentity.js';
import { BUILTIN_MUSIC_PREFIX, resolveBundledAudioUrl } from './builtinAudio.js';
import { sanitizeMediaPath } from './mediaPaths.js';
import { asText } from './values.js';

export const DEFAULT_FADE_IN_MS = 300;

// options: index, originAudioUrl, mediaPath, filePath, sourceFileName.
// A named slot starts as the built-in clip of that name.
export function createSoundItem(name, options = {}) {
  const label = asText(name);
  const named = label !== '';
  const src = named ? `${BUILTIN_MUSIC_PREFIX}${label}.mp3` : '';
  return {
    index: takeSoundIndex(options.index),
    name: label,
    src,
    audioUrl: named ? resolveBundledAudioUrl(src) : '',
    originAudioUrl: asText(options.originAudioUrl),
    mediaPath: sanitizeMediaPath(options.mediaPath),
    filePath: asText(options.filePath),
    type: 'sound',
    part_shortcut: '',
    global_shortcut: '',
    range: false,
    fadeInStatus: false,
    fadeInTime: DEFAULT_FADE_IN_MS,
    mystyle_speed_use: false,
    mystyle_speed: '1.0',
    mystyle_vol_use: false,
    mystyle_vol: '100',
    curr: false,
    sourceLabel: named ? '默认音效' : '未设置',
    sourceFileName: asText(options.sourceFileName),
    duration: named ? 3 : 0,
    rangeMin: 0,
    rangeMax: named ? 3 : 0,
    bgColor: '',
    textColor: '',
  };
}

export function createEmptySlot(index) {
  return createSoundItem('', index === undefined ? {} : { index });
}
