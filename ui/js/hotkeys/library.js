// The slots and tracks hotkeys are bound to, read from the library and the
// music list at call time.
import { soundsByCategory } from '../store/library.js';
import { bgmState } from '../bgm/bgmState.js';

// Every slot of every category: categories in the order of the library map,
// slots in list order.
export function listAllSlots() {
  const slots = [];
  for (const list of Object.values(soundsByCategory)) {
    if (!Array.isArray(list)) continue;
    for (const item of list) if (item && typeof item === 'object') slots.push(item);
  }
  return slots;
}

export function getBgmState() {
  return bgmState;
}

// The playlist's tracks, in play order.
export function listBgmTracks() {
  const playlist = bgmState.playlist;
  return Array.isArray(playlist) ? playlist.filter((track) => track && typeof track === 'object') : [];
}

export function isNamed(item) {
  return Boolean(item?.name);
}

export function sameIndex(a, b) {
  return Number(a) === Number(b);
}
