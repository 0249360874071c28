// The sound player's current item.
import { soundState, currentItems } from './playbackState.js';
import { findSoundSlot, sameIndex } from './libraryAccess.js';

export function getCurrentSound() {
  if (soundState.currentId === null || soundState.currentId === undefined) return null;
  const held = currentItems.sound;
  if (held && sameIndex(held.index, soundState.currentId)) return held;
  return findSoundSlot(soundState.currentId);
}
