// Fetches a cloud sound again when the local copy a slot or track points at
// is gone, and files it for every reference and the download list.
import { scheduleAppStoreSave } from '../shell/pageHooks.js';
import { hasNativeInvoke } from '../shell/bridge.js';
import { isBlobUrl, getFileNameFromPath } from '../shell/fileNames.js';
import { extractCloudSourceId, resolveCloudOriginUrl } from '../store/cloudReferences.js';
import { resolveMediaAbsolutePath, resolveMediaAudioUrl } from '../store/mediaPaths.js';
import { resolveCloudStorageKind } from '../playback/itemSources.js';
import { cloudState, getCloudItemById, findDownloadByCloudId } from './cloudState.js';
import { createDownloadEntry, cloudSourceRecord } from './downloadEntry.js';
import { isRemoteHttpUrl } from './cloudAddresses.js';
import { collectCloudReferenceEntries } from './references.js';
import { downloadCloudFile } from './downloadStream.js';
import { downloadStallMs } from './downloadLimits.js';

function applyToReferences(cloudId, saved, remote) {
  const references = collectCloudReferenceEntries().filter((ref) => extractCloudSourceId(ref.item) === cloudId);
  for (const { item } of references) {
    item.mediaPath = saved.mediaPath;
    item.filePath = saved.filePath;
    if (!isBlobUrl(item.audioUrl)) item.audioUrl = resolveMediaAudioUrl(item);
    item.originAudioUrl = remote;
  }
  return references;
}

function restoredEntry(cloudId, references, saved, remote) {
  const first = references[0];
  const isTrack = first?.sourceType === 'bgm';
  const category = isTrack ? 'bgm' : first?.categoryId || 'diy';
  const source = cloudSourceRecord(cloudId, getCloudItemById(cloudId), first, { targetCategory: category, audioUrl: remote });
  return createDownloadEntry(source, {
    id: `download-restored-${cloudId}`,
    targetCategory: source.targetCategory,
    audioUrl: remote,
    originAudioUrl: remote,
    importedCount: Math.max(1, references.length),
    lastImportCategory: category,
    downloadStatus: 'completed',
    downloadProgress: 100,
    src: `cloud://${cloudId}`,
    mediaPath: saved.mediaPath,
    filePath: saved.filePath,
  });
}

export async function redownloadCloudItemToLocal(item, preferredKind = 'sound', fallbackUrl = '') {
  const cloudId = extractCloudSourceId(item);
  if (!cloudId || !hasNativeInvoke()) return null;
  const remote = String(fallbackUrl || resolveCloudOriginUrl(item) || '').trim();
  if (!remote) return null;
  const fileName = getFileNameFromPath(remote) || `${cloudId}.mp3`;
  let answer;
  try {
    // A sound press waits for this: it ends within the stall limit, whatever the server does.
    answer = await downloadCloudFile(remote, { kind: resolveCloudStorageKind(item, preferredKind), fileName, deadlineMs: downloadStallMs() });
  } catch (error) {
    throw new Error(`cloud_restore_failed:${error?.message ?? error}`);
  }
  const saved = { mediaPath: answer.mediaPath || '', filePath: answer.filePath || resolveMediaAbsolutePath(answer.mediaPath) };
  const references = applyToReferences(cloudId, saved, remote);
  let entry = findDownloadByCloudId(cloudId);
  if (!entry) {
    entry = restoredEntry(cloudId, references, saved, remote);
    cloudState.downloads.push(entry);
  }
  entry.mediaPath = saved.mediaPath;
  entry.filePath = saved.filePath;
  entry.originAudioUrl = remote;
  if (!entry.audioUrl || isRemoteHttpUrl(entry.audioUrl)) entry.audioUrl = remote;
  entry.downloadStatus = 'completed';
  entry.downloadProgress = 100;
  cloudState.downloadedIds.add(cloudId);
  // The item may be a copy outside the library (a preview of a download entry).
  item.mediaPath = saved.mediaPath;
  item.filePath = saved.filePath;
  scheduleAppStoreSave();
  return answer;
}
