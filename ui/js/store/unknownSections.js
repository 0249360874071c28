// Top-level parts of a stored snapshot that this page does not know (written
// by a newer version, for instance) are kept and saved back unchanged, so
// running this version never deletes them.
import { scrubInMemoryAddresses } from './scrubAddresses.js';
import { setOwn } from './values.js';

export const KNOWN_SNAPSHOT_KEYS = Object.freeze([
  'version', 'state', 'categories', 'soundsByCategory', 'bgm', 'cloud',
  'settings', 'userCenter', 'recycle', 'recorder', 'share',
]);

const keptParts = new Map();

export function keepUnknownSections(snapshot) {
  keptParts.clear();
  for (const [key, value] of Object.entries(snapshot)) {
    if (!KNOWN_SNAPSHOT_KEYS.includes(key)) keptParts.set(key, scrubInMemoryAddresses(value));
  }
}

export function appendUnknownSections(snapshot) {
  for (const [key, value] of keptParts) setOwn(snapshot, key, value);
  return snapshot;
}
