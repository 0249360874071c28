// The one identity counter of sound slots and music tracks. It only grows
// during a run, so every new slot or track gets an index above every index
// handed out or loaded so far.

// Stored indexes above this are not taken over: the counter must stay in the
// range where adding 1 always gives a new number.
export const MAX_STORED_SOUND_INDEX = 2 ** 52;

let soundIndexSeed = 0;

export function getSoundIndexSeed() {
  return soundIndexSeed;
}

export function isUsableSoundIndex(value) {
  return Number.isSafeInteger(value) && value > 0 && value <= MAX_STORED_SOUND_INDEX;
}

// The candidate when it is a usable index, else a new one; the counter is
// raised to the index taken.
export function takeSoundIndex(candidate) {
  const index = isUsableSoundIndex(candidate) ? candidate : soundIndexSeed + 1;
  if (index > soundIndexSeed) soundIndexSeed = index;
  return index;
}

export function nextSoundIndex() {
  return takeSoundIndex(undefined);
}

// Raises the counter over an index that exists somewhere (a stored slot, a
// track, a recycle-bin payload) without taking it.
export function raiseSoundIndexSeed(value) {
  if (isUsableSoundIndex(value) && value > soundIndexSeed) soundIndexSeed = value;
}
