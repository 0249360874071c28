// What the players need from the library, the music playlist and the cloud
// items. The music list is asked at call time through the page hooks (its
// module imports the players).
import { pageHooks } from '../shell/pageHooks.js';
import { soundsByCategory } from '../store/library.js';
import { resolveMediaAbsolutePath } from '../store/mediaPaths.js';
import { resolveBuiltinAudioReference } from '../store/builtinAudio.js';
import { isCloudBackedItem, resolveCloudOriginUrl } from '../store/cloudReferences.js';

function text(value) {
  return typeof value === 'string' ? value.trim() : '';
}

// The item's file on disk: its own path, else the absolute path of its
// media path; '' when it has none.
export function itemFilePath(item) {
  if (!item) return '';
  return text(item.filePath) || text(resolveMediaAbsolutePath(item.mediaPath || ''));
}

export function cloudOriginUrl(item) {
  return item ? text(resolveCloudOriginUrl(item)) : '';
}

export function isCloudBacked(item) {
  return Boolean(item) && Boolean(isCloudBackedItem(item));
}

export function builtinReference(item) {
  const ref = resolveBuiltinAudioReference(item) || {};
  return {
    baseName: text(ref.baseName),
    assetPath: text(ref.assetPath),
    bundledUrl: text(ref.bundledUrl),
    filePath: text(ref.filePath),
  };
}

// Every slot of every category.
export function allSoundSlots() {
  const lists = soundsByCategory;
  const slots = [];
  for (const list of Object.values(lists)) {
    if (Array.isArray(list)) slots.push(...list.filter(Boolean));
  }
  return slots;
}

export function sameIndex(a, b) {
  return a !== null && a !== undefined && b !== null && b !== undefined && Number(a) === Number(b);
}

export function findSoundSlot(index) {
  return allSoundSlots().find((slot) => sameIndex(slot.index, index)) || null;
}

export function bgmState() {
  return pageHooks.getBgmState() || null;
}

// The track the music player holds, or null.
export function currentBgmTrack() {
  const music = bgmState();
  if (!music || music.currentId === null || music.currentId === undefined) return null;
  const list = Array.isArray(music.playlist) ? music.playlist : [];
  return list.find((track) => sameIndex(track?.index, music.currentId)) || null;
}

export function bgmMasterVolume() {
  const music = bgmState();
  return music && music.volume !== undefined ? music.volume : 37;
}
