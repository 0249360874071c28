// The slots and tracks hotkeys are bound to, read through the page hooks at
// call time (the library and music modules own them).
import { pageHooks } from '../shell/pageHooks.js';

// Every slot of every category: categories in the order of the library map,
// slots in list order.
export function listAllSlots() {
  const library = pageHooks.getSoundsByCategory();
  if (!library || typeof library !== 'object') return [];
  const slots = [];
  for (const list of Object.values(library)) {
    if (!Array.isArray(list)) continue;
    for (const item of list) if (item && typeof item === 'object') slots.push(item);
  }
  return slots;
}

export function getBgmState() {
  const bgm = pageHooks.getBgmState();
  return bgm && typeof bgm === 'object' ? bgm : null;
}

// The playlist's tracks, in play order.
export function listBgmTracks() {
  const playlist = pageHooks.listBgmTracks();
  return Array.isArray(playlist) ? playlist.filter((track) => track && typeof track === 'object') : [];
}

export function isNamed(item) {
  return Boolean(item?.name);
}

export function sameIndex(a, b) {
  return Number(a) === Number(b);
}
