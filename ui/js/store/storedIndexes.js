// Indexes found in a stored snapshot. Every stored index raises the identity
// counter before any slot is made, so a new slot never takes an index that a
// slot, a track or a recycle-bin payload already has; an index that a stored
// slot or track repeats is replaced by a new one.
import { isUsableSoundIndex, raiseSoundIndexSeed } from './soundIdentity.js';
import { isPlainRecord } from './values.js';

function* storedSoundRecords(snapshot) {
  const lists = isPlainRecord(snapshot.soundsByCategory) ? Object.values(snapshot.soundsByCategory) : [];
  for (const list of lists) {
    if (Array.isArray(list)) yield* list;
  }
  const playlist = snapshot.bgm?.playlist;
  if (Array.isArray(playlist)) yield* playlist;
}

function* storedRecycleIndexes(snapshot) {
  const items = snapshot.recycle?.items;
  if (!Array.isArray(items)) return;
  for (const entry of items) {
    if (!isPlainRecord(entry)) continue;
    yield entry.soundIndex;
    if (isPlainRecord(entry.payload)) yield entry.payload.index;
  }
}

export function raiseSeedOverStoredIndexes(snapshot) {
  for (const record of storedSoundRecords(snapshot)) {
    if (isPlainRecord(record)) raiseSoundIndexSeed(record.index);
  }
  for (const index of storedRecycleIndexes(snapshot)) raiseSoundIndexSeed(index);
}

// Tracks which indexes the slots and tracks being restored already hold.
export function createIndexClaims() {
  const taken = new Set();
  return {
    // The index when it is usable and not taken yet (and takes it), else
    // undefined: the caller then makes a new one.
    claim(index) {
      if (!isUsableSoundIndex(index) || taken.has(index)) return undefined;
      taken.add(index);
      return index;
    },
  };
}
