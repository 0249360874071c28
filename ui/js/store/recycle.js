// The recycle bin: deleted slots, tracks and recordings, newest first.
import { scheduleAppStoreSave } from '../shell/pageHooks.js';
import { persistableAudioAddress } from './addresses.js';
import { resolveMediaAbsolutePath, sanitizeMediaPath } from './mediaPaths.js';
import { buildSoundExportPayload } from './soundRecords.js';
import { scrubInMemoryAddresses } from './scrubAddresses.js';
import { asText, isPlainRecord, toFiniteNumber } from './values.js';

export const RECYCLE_LIMIT = 100;
export const RECYCLE_FILTERS = Object.freeze(['all', 'sound', 'bgm', 'recording']);

export const recycleState = {
  items: [],
  filter: 'all',
};

function randomHexDigits(count) {
  const bytes = new Uint8Array(Math.ceil(count / 2));
  if (globalThis.crypto?.getRandomValues) {
    globalThis.crypto.getRandomValues(bytes);
  } else {
    for (let i = 0; i < bytes.length; i += 1) bytes[i] = Math.floor(Math.random() * 256);
  }
  return Array.from(bytes, (byte) => byte.toString(16).padStart(2, '0')).join('').slice(0, count);
}

// kind: "sound", "bgm" or "recording"; extra: the slot, order and name the
// payload came from.
export function createRecycleEntry(kind, payload, extra = {}) {
  const { id: _id, kind: _kind, payload: _payload, createdAt: _createdAt, ...further } = extra ?? {};
  return {
    id: `${kind}-${Date.now()}-${randomHexDigits(6)}`,
    kind,
    payload,
    createdAt: new Date().toISOString(),
    ...further,
  };
}

export function pushRecycleEntry(entry) {
  recycleState.items.unshift(entry);
  if (recycleState.items.length > RECYCLE_LIMIT) recycleState.items.length = RECYCLE_LIMIT;
  scheduleAppStoreSave();
}

// A recording as the store keeps it: no file path, no in-memory address.
export function storedRecordingPayload(payload, fallbackCreatedAt = '') {
  const source = payload ?? {};
  return {
    id: source.id,
    name: asText(source.name),
    src: asText(source.src),
    audioUrl: source.mediaPath ? '' : persistableAudioAddress(source.audioUrl),
    mediaPath: sanitizeMediaPath(source.mediaPath),
    duration: toFiniteNumber(source.duration) ?? 0,
    createdAt: source.createdAt || fallbackCreatedAt,
    sourceMode: asText(source.sourceMode) || 'mic',
  };
}

// The entry's own fields come from whichever part deleted the item; they are
// cleaned like every other stored section.
function storedRecycleEntry(entry) {
  const stored = scrubInMemoryAddresses({ ...entry, payload: null });
  stored.payload = entry.kind === 'recording'
    ? storedRecordingPayload(entry.payload, entry.createdAt)
    : buildSoundExportPayload(entry.payload, true);
  return stored;
}

export function collectRecycleSection() {
  return {
    filter: recycleState.filter,
    items: recycleState.items.filter(isPlainRecord).map(storedRecycleEntry),
  };
}

function restoredPayload(entry) {
  const stored = scrubInMemoryAddresses(entry.payload);
  const mediaPath = sanitizeMediaPath(stored.mediaPath);
  if (entry.kind === 'recording') {
    return { ...storedRecordingPayload(stored, entry.createdAt), filePath: resolveMediaAbsolutePath(mediaPath) };
  }
  return { ...stored, mediaPath, filePath: resolveMediaAbsolutePath(mediaPath) };
}

export function restoreRecycleSection(stored) {
  if (!isPlainRecord(stored)) return;
  if (RECYCLE_FILTERS.includes(stored.filter)) recycleState.filter = stored.filter;
  if (!Array.isArray(stored.items)) return;
  recycleState.items = stored.items
    .filter((entry) => isPlainRecord(entry) && isPlainRecord(entry.payload))
    .slice(0, RECYCLE_LIMIT)
    .map((entry) => ({ ...scrubInMemoryAddresses(entry), payload: restoredPayload(entry) }));
}
