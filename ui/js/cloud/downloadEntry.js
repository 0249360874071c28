// One entry of the cloud download list.
import { formatBgmTime } from '../shell/timeFormat.js';
import { getFileNameFromPath, stripImportedFilePrefix } from '../shell/fileNames.js';

const has = (overrides, name) => overrides[name] !== undefined && overrides[name] !== null;
const pick = (overrides, item, name, fallback) => {
  if (has(overrides, name) && overrides[name] !== '') return overrides[name];
  const own = item?.[name];
  return own !== undefined && own !== null && own !== '' ? own : fallback;
};
// Numbers keep an override of 0.
const pickNumber = (overrides, item, name) => {
  const value = has(overrides, name) ? Number(overrides[name]) : Number(item?.[name]);
  return Number.isFinite(value) ? value : 0;
};

function randomHex() {
  return Math.floor(Math.random() * 0x10000).toString(16);
}

export function createDownloadEntry(item, overrides = {}) {
  const source = item ?? {};
  const origin = String(
    overrides.originAudioUrl || source.originAudioUrl || overrides.audioUrl || source.audioUrl || '',
  );
  const duration = pickNumber(overrides, source, 'duration');
  const fileSource = overrides.filePath || origin;
  const tags = Array.isArray(overrides.tags) ? overrides.tags : Array.isArray(source.tags) ? source.tags : [];
  return {
    id: overrides.id || `download-${source.id}-${randomHex()}`,
    sourceCloudId: String(source.id ?? ''),
    name: pick(overrides, source, 'name', ''),
    categoryId: pick(overrides, source, 'categoryId', ''),
    tags: [...tags],
    note: pick(overrides, source, 'note', ''),
    downloads: pickNumber(overrides, source, 'downloads'),
    hot: pickNumber(overrides, source, 'hot'),
    duration,
    durationText: pick(overrides, source, 'durationText', formatBgmTime(duration)),
    targetCategory: pick(overrides, source, 'targetCategory', 'diy'),
    sourceLabel: overrides.sourceLabel || '云端下载',
    sourceFileName: stripImportedFilePrefix(overrides.sourceFileName || getFileNameFromPath(fileSource)),
    audioUrl: overrides.audioUrl || origin,
    originAudioUrl: origin,
    downloadedAt: overrides.downloadedAt || new Date().toISOString(),
    importedCount: Number(overrides.importedCount) || 0,
    lastImportCategory: overrides.lastImportCategory || '',
    downloadStatus: overrides.downloadStatus || 'pending',
    downloadProgress: Number(overrides.downloadProgress) || 0,
    src: overrides.src || '',
    mediaPath: overrides.mediaPath || '',
    filePath: overrides.filePath || '',
  };
}

// The library item of a cloud id, else a record made from a slot or track
// that refers to it (the library may no longer list the sound).
export function cloudSourceRecord(cloudId, library, reference, { targetCategory, audioUrl }) {
  if (library) return library;
  const item = reference?.item ?? {};
  const duration = Number(item.duration) || 0;
  return {
    id: cloudId,
    name: (typeof item.name === 'string' && item.name) || '未命名云端音效',
    categoryId: reference?.categoryId || 'host',
    tags: [],
    note: '',
    downloads: 0,
    hot: 0,
    duration,
    durationText: formatBgmTime(duration),
    targetCategory,
    sourceLabel: (typeof item.sourceLabel === 'string' && item.sourceLabel) || '云端音效',
    audioUrl,
  };
}
