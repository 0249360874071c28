// Remote addresses of cloud sounds, by cloud id.
import { cloudState, findDownloadByCloudId, getCloudItemById } from './cloudState.js';

export function isRemoteHttpUrl(value) {
  return typeof value === 'string' && /^https?:\/\//i.test(value.trim());
}

export function getCloudOriginUrlById(cloudId) {
  if (!cloudId) return '';
  const entry = findDownloadByCloudId(cloudId);
  if (entry) {
    if (isRemoteHttpUrl(entry.originAudioUrl)) return entry.originAudioUrl.trim();
    if (isRemoteHttpUrl(entry.audioUrl)) return entry.audioUrl.trim();
  }
  const item = getCloudItemById(cloudId);
  if (item && isRemoteHttpUrl(item.audioUrl)) return item.audioUrl.trim();
  return '';
}

export function cloudIdsOfCompletedDownloads() {
  return cloudState.downloads
    .filter((entry) => entry.downloadStatus === 'completed' || entry.filePath || entry.mediaPath)
    .map((entry) => entry.sourceCloudId)
    .filter(Boolean);
}
