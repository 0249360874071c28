// Deep copy of stored data in which every address field ("src" and keys
// ending in "Url") that holds an in-memory address (data:, blob:) is emptied.
// Used for stored sections the page keeps as they are, so an old state file
// that carried megabytes of data addresses is cleaned on its next save.
import { isInMemoryAddress } from './addresses.js';
import { isPlainRecord, setOwn } from './values.js';

const MAX_DEPTH = 64;

function isAddressKey(key) {
  return key === 'src' || /url$/i.test(key);
}

export function scrubInMemoryAddresses(value, depth = 0) {
  if (depth > MAX_DEPTH) return null;
  if (Array.isArray(value)) return value.map((entry) => scrubInMemoryAddresses(entry, depth + 1));
  if (!isPlainRecord(value)) return value;
  const copy = {};
  for (const [key, entry] of Object.entries(value)) {
    const cleaned = isAddressKey(key) && isInMemoryAddress(entry) ? '' : scrubInMemoryAddresses(entry, depth + 1);
    setOwn(copy, key, cleaned);
  }
  return copy;
}
