// Queueing a cloud sound for download into the media folder, and cancelling it.
import { scheduleAppStoreSave } from '../shell/pageHooks.js';
import { getFileNameFromPath, stripImportedFilePrefix } from '../shell/fileNames.js';
import { cloudState, getCloudItemById, findDownloadByCloudId } from './cloudState.js';
import { createDownloadEntry } from './downloadEntry.js';
import { setCloudStatus, quoted } from './cloudStatus.js';
import { updateDownloadUI } from './downloadButton.js';
import { downloadCloudFile, cancelCloudDownload, nextCloudDownloadId } from './downloadStream.js';
import {
  isDownloadRunning, runningDownloadId, markDownloadRunning, markDownloadEnded, markDownloadCancelled, wasDownloadCancelled,
} from './downloadRuns.js';
import { failureCause, errorDetail } from '../shell/userMessages.js';

export { isDownloadRunning };

// Stops a running download; it then ends as failed, so that it can be retried.
export function cancelDownload(entry) {
  const downloadId = runningDownloadId(entry);
  if (!downloadId) return false;
  markDownloadCancelled(entry);
  cancelCloudDownload(downloadId);
  return true;
}

function showProgress(entry, received, expected) {
  if (!(expected > 0)) return;
  entry.downloadProgress = Math.min(100, Math.round((received / expected) * 100));
  updateDownloadUI(entry);
}

export async function startDownload(entry) {
  const downloadId = nextCloudDownloadId();
  markDownloadRunning(entry, downloadId);
  let failure = '';
  entry.downloadStatus = 'downloading';
  entry.downloadProgress = 0;
  updateDownloadUI(entry);
  scheduleAppStoreSave();
  try {
    const fileName = getFileNameFromPath(String(entry.audioUrl).split('/').pop() || '');
    entry.sourceFileName = stripImportedFilePrefix(fileName);
    const saved = await downloadCloudFile(entry.audioUrl, {
      kind: 'cloud', fileName, downloadId, onProgress: (received, expected) => showProgress(entry, received, expected),
    });
    entry.filePath = saved.filePath;
    entry.mediaPath = saved.mediaPath || '';
    entry.downloadStatus = 'completed';
    entry.downloadProgress = 100;
    cloudState.downloadedIds.add(entry.sourceCloudId);
    setCloudStatus(`${quoted(entry.name)} 下载完成。`);
  } catch (error) {
    entry.downloadStatus = 'failed';
    entry.downloadProgress = 0;
    // The native side answers its refusals in Chinese; any other cause is
    // put in Chinese here and logged as it was.
    console.error('cloud download failed', errorDetail(error));
    failure = failureCause(error, '网络或服务器异常，请稍后重试');
    if (wasDownloadCancelled(entry)) setCloudStatus(`已取消下载 ${quoted(entry.name)}。`);
    else setCloudStatus(`${quoted(entry.name)} 下载失败：${failure}`);
  } finally {
    markDownloadEnded(entry, failure);
    updateDownloadUI(entry);
    scheduleAppStoreSave();
  }
}

// A failed entry, or one left waiting without a running download (repaired
// from a reference, or cut off by a restart), starts again.
function canRestart(entry) {
  return entry.downloadStatus !== 'completed' && !isDownloadRunning(entry);
}

export function queueCloudDownload(cloudId) {
  const item = getCloudItemById(cloudId);
  if (!item) return null;
  const existing = findDownloadByCloudId(cloudId);
  if (existing) {
    if (canRestart(existing)) startDownload(existing);
    else setCloudStatus(`${quoted(existing.name)} 已在下载音效列表中。`);
    return existing;
  }
  const entry = createDownloadEntry(item, { targetCategory: item.targetCategory });
  cloudState.downloads.unshift(entry);
  cloudState.downloadPage = 1;
  setCloudStatus(`已加入下载音效：${quoted(item.name)}。`);
  scheduleAppStoreSave();
  startDownload(entry);
  return entry;
}
