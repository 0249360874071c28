// Filling a slot or track with the content of a record or payload (paste,
// insert, load, import). The target keeps its index, type and playing mark.
import { sanitizeCssColor } from '../shell/safeValues.js';
import { resolveSourceFileName } from '../shell/fileNames.js';
import { playableAudioAddress, persistableAudioAddress } from './addresses.js';
import { isCloudBackedItem, resolveCloudOriginUrl } from './cloudReferences.js';
import { resolveBuiltinAudioReference } from './builtinAudio.js';
import { resolveMediaAbsolutePath, localFileAddress, sanitizeMediaPath } from './mediaPaths.js';
import { normalizeFadeInTime, normalizeRange, normalizeSoundVolumeText } from './soundRecords.js';
import { createSoundItem } from './soundItem.js';
import { asText, hasOwnKey, hasValue, toFiniteNumber, firstText } from './values.js';
import { normalizeShortcutText } from '../shell/shortcutText.js';

// A file path is never taken from data as it is: only the file of a trusted
// media path, or the payload's built-in clip in the built-in music folder.
function trustedFilePath(payload, mediaPath) {
  if (mediaPath) return resolveMediaAbsolutePath(mediaPath);
  const claimed = asText(payload?.filePath);
  if (!claimed) return '';
  const builtin = resolveBuiltinAudioReference(payload).filePath;
  return builtin && builtin === claimed ? claimed : '';
}

function normalizeShortcut(value) {
  if (typeof value !== 'string' || !value) return '';
  return asText(normalizeShortcutText(value));
}

// Sets mediaPath, filePath and audioUrl of the target from the payload.
export function syncMediaReference(target, payload) {
  const mediaPath = hasValue(payload?.mediaPath)
    ? sanitizeMediaPath(payload.mediaPath)
    : sanitizeMediaPath(target.mediaPath);
  const filePath = trustedFilePath(payload, mediaPath);
  target.mediaPath = mediaPath;
  target.filePath = filePath;
  const payloadAddress = hasValue(payload?.audioUrl) ? playableAudioAddress(payload.audioUrl) : '';
  target.audioUrl = (filePath && localFileAddress(filePath)) || payloadAddress || asText(target.audioUrl);
}

function newOriginAddress(target, payload) {
  const own = persistableAudioAddress(payload.originAudioUrl);
  if (own) return own;
  const remote = resolveCloudOriginUrl(payload);
  if (remote) return remote;
  if (isCloudBackedItem(payload)) return persistableAudioAddress(target.originAudioUrl);
  return '';
}

function numberOr(value, fallback) {
  return toFiniteNumber(value) ?? fallback;
}

export function replaceSoundFields(target, payload) {
  if (!target) return;
  const source = payload ?? {};
  const origin = newOriginAddress(target, source);
  target.name = asText(source.name);
  target.src = asText(source.src);
  syncMediaReference(target, source);
  target.originAudioUrl = origin;
  target.part_shortcut = normalizeShortcut(source.part_shortcut);
  target.global_shortcut = normalizeShortcut(source.global_shortcut);
  target.range = normalizeRange(source.range);
  target.fadeInStatus = Boolean(source.fadeInStatus);
  target.fadeInTime = normalizeFadeInTime(hasValue(source.fadeInTime) ? source.fadeInTime : target.fadeInTime);
  target.mystyle_speed_use = Boolean(source.mystyle_speed_use);
  target.mystyle_speed = asText(source.mystyle_speed) || '1.0';
  target.mystyle_vol_use = Boolean(source.mystyle_vol_use);
  target.mystyle_vol = normalizeSoundVolumeText(hasValue(source.mystyle_vol) ? source.mystyle_vol : '100');
  target.sourceLabel = firstText(source.sourceLabel, target.sourceLabel) || '本地音效';
  const folderName = resolveSourceFileName(source);
  target.sourceFileName = hasOwnKey(source, 'sourceFileName') ? folderName : firstText(folderName, target.sourceFileName);
  target.duration = numberOr(source.duration, numberOr(target.duration, 0));
  target.rangeMin = 0;
  target.rangeMax = numberOr(source.rangeMax, target.duration);
  target.bgColor = sanitizeCssColor(asText(source.bgColor));
  target.textColor = sanitizeCssColor(asText(source.textColor));
}

export function buildSoundItemFromPayload(payload) {
  const source = payload ?? {};
  const mediaPath = sanitizeMediaPath(source.mediaPath);
  const slot = createSoundItem(asText(source.name), {
    index: source.index,
    mediaPath,
    filePath: trustedFilePath(source, mediaPath),
    originAudioUrl: firstText(source.originAudioUrl, source.audioUrl),
  });
  replaceSoundFields(slot, source);
  slot.type = source.type === 'bgm' ? 'bgm' : 'sound';
  return slot;
}
