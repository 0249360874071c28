// One drop from the desktop reaches the page twice: as an in-page drop with
// the files and as the shell's native drop with their paths. Whichever comes
// first is imported; the other, carrying the same file names shortly after,
// is its echo and is left alone.
import { getFileNameFromPath } from '../shell/fileNames.js';

// Both reports of one drop arrive well within this time of each other.
export const DROP_ECHO_MS = 5000;

const recent = { key: '', road: '', at: 0 };

export function dropKeyOfNames(names) {
  return Array.from(names || [])
    .map((name) => getFileNameFromPath(name).toLowerCase())
    .filter(Boolean)
    .sort()
    .join('\n');
}

// road: "page" or "native". Answers false when this drop is the echo of one
// the other road just took; the same road dropping the same files again is
// a new drop.
export function claimDrop(road, names, now = Date.now()) {
  const key = dropKeyOfNames(names);
  if (!key) return true;
  const echo = recent.key === key && recent.road !== road && now - recent.at < DROP_ECHO_MS;
  if (echo) {
    // The pair is complete: a third report is a new drop.
    recent.key = '';
    return false;
  }
  Object.assign(recent, { key, road, at: now });
  return true;
}

export function forgetDrops() {
  Object.assign(recent, { key: '', road: '', at: 0 });
}
