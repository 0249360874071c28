// SoundClipboardPayload: the copied content of a slot or track, kept in
// state.clipboard for paste; never stored.
import { resolveCloudOriginUrl } from './cloudReferences.js';
import { normalizeRange } from './soundRecords.js';
import { asText, toFiniteNumber } from './values.js';

export function buildSoundClipboardPayload(item, sourceType = 'sound') {
  const source = item ?? {};
  const length = toFiniteNumber(source.duration) || toFiniteNumber(source.rangeMax) || 0;
  return {
    sourceType,
    name: asText(source.name),
    src: asText(source.src),
    audioUrl: asText(source.audioUrl),
    originAudioUrl: asText(source.originAudioUrl) || resolveCloudOriginUrl(source),
    mediaPath: asText(source.mediaPath),
    filePath: asText(source.filePath),
    part_shortcut: asText(source.part_shortcut),
    global_shortcut: asText(source.global_shortcut),
    range: normalizeRange(source.range),
    fadeInStatus: Boolean(source.fadeInStatus),
    fadeInTime: source.fadeInTime,
    mystyle_speed_use: Boolean(source.mystyle_speed_use),
    mystyle_speed: source.mystyle_speed,
    mystyle_vol_use: Boolean(source.mystyle_vol_use),
    mystyle_vol: source.mystyle_vol,
    sourceLabel: asText(source.sourceLabel) || '本地音效',
    sourceFileName: asText(source.sourceFileName),
    duration: length,
    rangeMax: length,
    bgColor: asText(source.bgColor),
    textColor: asText(source.textColor),
  };
}
