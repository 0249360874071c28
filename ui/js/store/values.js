// Small readers for values that come from records: stored snapshots, bundles,
// clipboard payloads. Keys from data are always read and written as own
// properties, so "__proto__", "constructor" and the like are plain keys.

export function asText(value) {
  return value === null || value === undefined ? '' : String(value);
}

export function isPlainRecord(value) {
  return value !== null && typeof value === 'object' && !Array.isArray(value);
}

export function hasOwnKey(record, key) {
  return isPlainRecord(record) && Object.hasOwn(record, key);
}

// The record's own value under the key, or undefined.
export function ownValue(record, key) {
  return hasOwnKey(record, key) ? record[key] : undefined;
}

// Defines an own, enumerable property even for keys such as "__proto__".
export function setOwn(target, key, value) {
  Object.defineProperty(target, key, { value, writable: true, enumerable: true, configurable: true });
  return target;
}

// A number for numbers and numeric texts; null for anything else (null,
// booleans and blank texts included), so "missing" and 0 stay apart.
export function toFiniteNumber(value) {
  if (typeof value === 'number') return Number.isFinite(value) ? value : null;
  if (typeof value === 'string' && value.trim() !== '') {
    const number = Number(value);
    return Number.isFinite(number) ? number : null;
  }
  return null;
}

export function clamp(value, min, max) {
  return Math.min(max, Math.max(min, value));
}

export function hasValue(value) {
  return value !== null && value !== undefined;
}

// The first argument that is a non-empty text, else the empty text.
export function firstText(...values) {
  for (const value of values) {
    if (typeof value === 'string' && value !== '') return value;
  }
  return '';
}
