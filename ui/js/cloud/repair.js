// Brings the download list in line with the slots and tracks that refer to
// cloud sounds: entries for referenced sounds, shared file paths and origin
// addresses. Answers whether anything changed; the caller decides on saving.
import { formatBgmTime } from '../shell/timeFormat.js';
import { getFileNameFromPath } from '../shell/fileNames.js';
import { extractCloudSourceId } from '../store/cloudReferences.js';
import { resolveMediaAbsolutePath } from '../store/mediaPaths.js';
import { cloudState, getCloudItemById } from './cloudState.js';
import { createDownloadEntry, cloudSourceRecord } from './downloadEntry.js';
import { getCloudOriginUrlById, isRemoteHttpUrl, cloudIdsOfCompletedDownloads } from './cloudAddresses.js';
import { collectCloudReferenceEntries } from './references.js';

const text = (value) => (typeof value === 'string' ? value : value === null || value === undefined ? '' : String(value));

function setField(target, name, value, changes) {
  if (target[name] === value || (value === '' && !target[name])) return;
  target[name] = value;
  changes.count += 1;
}

function remoteOrigin(item) {
  if (isRemoteHttpUrl(item?.originAudioUrl)) return item.originAudioUrl.trim();
  if (isRemoteHttpUrl(item?.audioUrl)) return item.audioUrl.trim();
  return '';
}

function groupReferences() {
  const groups = new Map();
  for (const reference of collectCloudReferenceEntries()) {
    const cloudId = extractCloudSourceId(reference.item);
    if (!groups.has(cloudId)) groups.set(cloudId, []);
    groups.get(cloudId).push(reference);
  }
  return groups;
}

function describeGroup(cloudId, references) {
  const primary = references[0];
  const local = references.find((ref) => text(ref.item.mediaPath) || text(ref.item.filePath)) ?? null;
  const fallback = remoteOrigin(primary.item) || getCloudOriginUrlById(cloudId) || '';
  const firstSlot = references.find((ref) => ref.sourceType === 'sound');
  const defaultCategory = firstSlot?.categoryId || primary.categoryId || 'diy';
  const localMediaPath = local ? text(local.item.mediaPath) : '';
  const localFilePath = local ? text(local.item.filePath) || resolveMediaAbsolutePath(localMediaPath) : '';
  return { primary, local, fallback, defaultCategory, useCount: references.length, localMediaPath, localFilePath };
}

function restoredEntry(cloudId, group) {
  const { primary, local, fallback, defaultCategory } = group;
  const item = primary.item;
  const source = cloudSourceRecord(cloudId, getCloudItemById(cloudId), primary, { targetCategory: defaultCategory, audioUrl: fallback });
  const primaryDuration = Number(item.duration) || 0;
  return createDownloadEntry(source, {
    id: `download-restored-${cloudId}`,
    targetCategory: defaultCategory,
    sourceLabel: text(item.sourceLabel) || '云端下载',
    sourceFileName: text(item.sourceFileName)
      || getFileNameFromPath(text(item.filePath) || text(item.mediaPath) || fallback),
    audioUrl: fallback,
    originAudioUrl: fallback,
    mediaPath: group.localMediaPath,
    filePath: group.localFilePath,
    src: text(item.src) || `cloud://${cloudId}`,
    duration: primaryDuration || source.duration,
    durationText: primaryDuration ? formatBgmTime(primaryDuration) : source.durationText,
    importedCount: group.useCount,
    lastImportCategory: primary.sourceType === 'bgm' ? 'bgm' : defaultCategory,
    downloadStatus: local ? 'completed' : 'pending',
    downloadProgress: local ? 100 : 0,
  });
}

function fillEntry(entry, cloudId, group, changes) {
  const { primary, fallback, defaultCategory } = group;
  const item = primary.item;
  if (group.local) {
    if (!text(entry.mediaPath) && group.localMediaPath) setField(entry, 'mediaPath', group.localMediaPath, changes);
    if (!text(entry.filePath)) {
      const path = group.localFilePath || resolveMediaAbsolutePath(entry.mediaPath);
      if (path) setField(entry, 'filePath', path, changes);
    }
  }
  if (!isRemoteHttpUrl(entry.originAudioUrl)) {
    const origin = fallback || getCloudOriginUrlById(cloudId);
    if (origin) setField(entry, 'originAudioUrl', origin, changes);
  }
  if ((!text(entry.audioUrl) || isRemoteHttpUrl(entry.audioUrl)) && text(entry.originAudioUrl)) {
    setField(entry, 'audioUrl', entry.originAudioUrl, changes);
  }
  if ((!text(entry.name) || entry.name === '未命名云端音效') && text(item.name)) setField(entry, 'name', item.name, changes);
  if ((!text(entry.categoryId) || entry.categoryId === 'host') && primary.categoryId) {
    setField(entry, 'categoryId', primary.categoryId, changes);
  }
  if (!text(entry.targetCategory) || entry.targetCategory === 'diy') setField(entry, 'targetCategory', defaultCategory, changes);
  if (!text(entry.sourceFileName)) {
    const name = text(item.sourceFileName) || getFileNameFromPath(text(entry.filePath) || text(entry.mediaPath) || text(entry.originAudioUrl));
    if (name) setField(entry, 'sourceFileName', name, changes);
  }
  if (!Number(entry.duration) && Number(item.duration) > 0) setField(entry, 'duration', Number(item.duration), changes);
  if (!text(entry.durationText) && Number(entry.duration) > 0) setField(entry, 'durationText', formatBgmTime(entry.duration), changes);
  if (text(entry.filePath) || text(entry.mediaPath)) {
    setField(entry, 'downloadStatus', 'completed', changes);
    setField(entry, 'downloadProgress', 100, changes);
  }
  if ((Number(entry.importedCount) || 0) < group.useCount) setField(entry, 'importedCount', group.useCount, changes);
  if (!text(entry.lastImportCategory)) {
    setField(entry, 'lastImportCategory', primary.sourceType === 'bgm' ? 'bgm' : defaultCategory, changes);
  }
}

function alignReferences(references, entry, fallback, changes) {
  for (const { item } of references) {
    const mediaPath = text(item.mediaPath) || text(entry.mediaPath);
    setField(item, 'mediaPath', mediaPath, changes);
    const filePath = text(item.filePath) || resolveMediaAbsolutePath(text(item.mediaPath)) || text(entry.filePath);
    setField(item, 'filePath', filePath, changes);
    const origin = isRemoteHttpUrl(item.originAudioUrl)
      ? item.originAudioUrl
      : fallback || text(entry.originAudioUrl) || text(item.originAudioUrl);
    setField(item, 'originAudioUrl', origin, changes);
    if (!text(item.mediaPath) && !text(item.filePath) && origin) setField(item, 'audioUrl', origin, changes);
    if ((!text(item.sourceLabel) || item.sourceLabel === '未设置') && text(entry.sourceLabel)) {
      setField(item, 'sourceLabel', entry.sourceLabel, changes);
    }
    if (!text(item.sourceFileName) && text(entry.sourceFileName)) setField(item, 'sourceFileName', entry.sourceFileName, changes);
    if (!Number(item.duration) && Number(entry.duration) > 0) {
      setField(item, 'duration', Number(entry.duration), changes);
      setField(item, 'rangeMax', Number(entry.duration), changes);
    }
  }
}

function finishEntries(changes) {
  for (const entry of cloudState.downloads) {
    const origin = remoteOrigin(entry);
    if (origin) setField(entry, 'originAudioUrl', origin, changes);
    if (!text(entry.filePath) && text(entry.mediaPath)) {
      const path = resolveMediaAbsolutePath(entry.mediaPath);
      if (path) setField(entry, 'filePath', path, changes);
    }
    if (text(entry.filePath) || text(entry.mediaPath)) {
      setField(entry, 'downloadStatus', 'completed', changes);
      setField(entry, 'downloadProgress', 100, changes);
    }
  }
  const wanted = new Set(cloudIdsOfCompletedDownloads());
  const current = cloudState.downloadedIds;
  const same = wanted.size === current.size && [...wanted].every((id) => current.has(id));
  if (!same) {
    cloudState.downloadedIds = wanted;
    changes.count += 1;
  }
}

export function reconcileCloudDownloadsFromReferences() {
  const changes = { count: 0 };
  const byCloudId = new Map();
  for (const entry of cloudState.downloads) {
    const cloudId = extractCloudSourceId(entry) || text(entry.sourceCloudId);
    if (!cloudId) continue;
    setField(entry, 'sourceCloudId', cloudId, changes);
    byCloudId.set(cloudId, entry);
  }
  for (const [cloudId, references] of groupReferences()) {
    const group = describeGroup(cloudId, references);
    let entry = byCloudId.get(cloudId);
    if (!entry) {
      entry = restoredEntry(cloudId, group);
      cloudState.downloads.push(entry);
      byCloudId.set(cloudId, entry);
      changes.count += 1;
    }
    fillEntry(entry, cloudId, group, changes);
    alignReferences(references, entry, group.fallback, changes);
  }
  finishEntries(changes);
  return changes.count > 0;
}
