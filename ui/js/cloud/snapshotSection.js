// The "cloud" part of the store snapshot: view settings, the download list,
// the downloaded ids and per-sound meta of the library.
import { registerSnapshotSection } from '../store/snapshotSections.js';
import { resolveMediaAbsolutePath, sanitizeMediaPath } from '../store/mediaPaths.js';
import { persistableAudioAddress } from '../store/addresses.js';
import { isPlainRecord, toFiniteNumber, clamp, setOwn } from '../store/values.js';
import { cloudState } from './cloudState.js';
import { createDownloadEntry } from './downloadEntry.js';

const TEXT_FIELDS = ['activeCategory', 'filterTag', 'sortBy', 'downloadFilter', 'downloadSort'];

function storedEntry(entry) {
  const { durationText: _text, sourceFileName: _name, ...kept } = entry;
  return { ...kept, tags: [...(entry.tags || [])] };
}

// Meta of sounds the current library does not hold (the manifest is still
// loading, or dropped them): kept so a save never loses it.
let keptLibraryMeta = {};

export function collectCloudSection() {
  const libraryMeta = { ...keptLibraryMeta };
  for (const item of cloudState.library) {
    setOwn(libraryMeta, item.id, { targetCategory: item.targetCategory, downloads: item.downloads });
  }
  return {
    activeCategory: cloudState.activeCategory,
    filterTag: cloudState.filterTag,
    sortBy: cloudState.sortBy,
    downloadFilter: cloudState.downloadFilter,
    downloadSort: cloudState.downloadSort,
    volume: cloudState.volume,
    libraryMeta,
    downloads: cloudState.downloads.map(storedEntry),
    downloadedIds: [...cloudState.downloadedIds],
  };
}

const textOf = (value) => (typeof value === 'string' ? value : '');

// No download runs across a restart: an entry stored while waiting or
// downloading comes back failed, so that queueing it again retries it.
function restoredStatus(record) {
  const status = textOf(record.downloadStatus);
  return status === 'completed' ? { downloadStatus: status, downloadProgress: 100 } : { downloadStatus: 'failed', downloadProgress: 0 };
}

// A stored file is always found through its media path; a path or local
// address written into the data is never trusted.
export function entryFromStored(record) {
  const mediaPath = sanitizeMediaPath(textOf(record.mediaPath));
  const tags = Array.isArray(record.tags) ? record.tags.filter((tag) => typeof tag === 'string') : [];
  const source = {
    id: textOf(record.sourceCloudId),
    name: textOf(record.name),
    categoryId: textOf(record.categoryId),
    tags,
    note: textOf(record.note),
  };
  return createDownloadEntry(source, {
    ...(textOf(record.id) ? { id: record.id } : {}),
    tags,
    downloads: toFiniteNumber(record.downloads) ?? 0,
    hot: toFiniteNumber(record.hot) ?? 0,
    duration: toFiniteNumber(record.duration) ?? 0,
    targetCategory: textOf(record.targetCategory),
    sourceLabel: textOf(record.sourceLabel),
    audioUrl: persistableAudioAddress(record.audioUrl),
    originAudioUrl: persistableAudioAddress(record.originAudioUrl),
    downloadedAt: textOf(record.downloadedAt),
    importedCount: toFiniteNumber(record.importedCount) ?? 0,
    lastImportCategory: textOf(record.lastImportCategory),
    ...restoredStatus(record),
    src: textOf(record.src),
    mediaPath,
    filePath: resolveMediaAbsolutePath(mediaPath),
  });
}

export function applyLibraryMeta(meta = keptLibraryMeta) {
  if (!isPlainRecord(meta)) return;
  keptLibraryMeta = {};
  for (const [id, value] of Object.entries(meta)) if (isPlainRecord(value)) setOwn(keptLibraryMeta, id, { ...value });
  for (const item of cloudState.library) {
    const stored = Object.hasOwn(meta, item.id) ? meta[item.id] : null;
    if (!isPlainRecord(stored)) continue;
    if (typeof stored.targetCategory === 'string' && stored.targetCategory) item.targetCategory = stored.targetCategory;
    const downloads = toFiniteNumber(stored.downloads);
    if (downloads !== null) item.downloads = downloads;
  }
}

export function restoreCloudSection(stored) {
  if (!isPlainRecord(stored)) return;
  for (const field of TEXT_FIELDS) {
    if (typeof stored[field] === 'string' && stored[field]) cloudState[field] = stored[field];
  }
  const volume = toFiniteNumber(stored.volume);
  if (volume !== null) cloudState.volume = clamp(volume, 0, 100);
  applyLibraryMeta(stored.libraryMeta);
  if (Array.isArray(stored.downloads)) {
    cloudState.downloads = stored.downloads.filter(isPlainRecord).map(entryFromStored);
  }
  if (Array.isArray(stored.downloadedIds)) {
    cloudState.downloadedIds = new Set(stored.downloadedIds.filter((id) => typeof id === 'string' && id));
  }
}

export function registerCloudSnapshotSection() {
  registerSnapshotSection('cloud', { collect: collectCloudSection, restore: restoreCloudSection });
}
