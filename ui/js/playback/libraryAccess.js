// What the players need from the library, the music playlist and the cloud
// items, asked at call time through the page hooks.
import { pageHooks } from '../shell/pageHooks.js';

function text(value) {
  return typeof value === 'string' ? value.trim() : '';
}

// The item's file on disk: its own path, else the absolute path of its
// media path; '' when it has none.
export function itemFilePath(item) {
  if (!item) return '';
  return text(item.filePath) || text(pageHooks.resolveMediaAbsolutePath(item.mediaPath || ''));
}

export function cloudOriginUrl(item) {
  return item ? text(pageHooks.resolveCloudOriginUrl(item)) : '';
}

export function isCloudBacked(item) {
  return Boolean(item) && Boolean(pageHooks.isCloudBackedItem(item));
}

export function builtinReference(item) {
  const ref = pageHooks.resolveBuiltinAudioReference(item) || {};
  return {
    baseName: text(ref.baseName),
    assetPath: text(ref.assetPath),
    bundledUrl: text(ref.bundledUrl),
    filePath: text(ref.filePath),
  };
}

// Every slot of every category.
export function allSoundSlots() {
  const lists = pageHooks.getSoundsByCategory() || {};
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
