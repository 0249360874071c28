// Queueing a cloud sound for download and streaming it into the media folder.
import { scheduleAppStoreSave } from '../shell/pageHooks.js';
import { getFileNameFromPath, stripImportedFilePrefix } from '../shell/fileNames.js';
import { saveMediaAsset } from '../store/mediaAssets.js';
import { cloudState, getCloudItemById, findDownloadByCloudId } from './cloudState.js';
import { createDownloadEntry } from './downloadEntry.js';
import { setCloudStatus, quoted } from './cloudStatus.js';
import { updateDownloadUI } from './downloadButton.js';
import { fetchCappedBody } from './downloadStream.js';
import { reportFailure } from '../shell/userMessages.js';

// Entries whose download runs in this page; any other entry that is not
// completed can be started again.
const running = new Set();

export function isDownloadRunning(entry) {
  return running.has(entry);
}

function showProgress(entry, received, expected) {
  if (!(expected > 0)) return;
  entry.downloadProgress = Math.min(100, Math.round((received / expected) * 100));
  updateDownloadUI(entry);
}

export async function startDownload(entry) {
  running.add(entry);
  entry.downloadStatus = 'downloading';
  entry.downloadProgress = 0;
  updateDownloadUI(entry);
  scheduleAppStoreSave();
  try {
    const chunks = await fetchCappedBody(entry.audioUrl, (received, expected) => showProgress(entry, received, expected));
    const blob = new Blob(chunks);
    chunks.length = 0;
    const fileName = getFileNameFromPath(String(entry.audioUrl).split('/').pop() || '');
    entry.sourceFileName = stripImportedFilePrefix(fileName);
    const saved = await saveMediaAsset('cloud', blob, fileName);
    if (!saved?.filePath) throw new Error('保存文件失败：未返回文件路径');
    entry.filePath = saved.filePath;
    entry.mediaPath = saved.mediaPath || '';
    entry.downloadStatus = 'completed';
    entry.downloadProgress = 100;
    cloudState.downloadedIds.add(entry.sourceCloudId);
    setCloudStatus(`${quoted(entry.name)} 下载完成。`);
  } catch (error) {
    entry.downloadStatus = 'failed';
    entry.downloadProgress = 0;
    setCloudStatus(`${quoted(entry.name)} ${reportFailure('cloud download failed', error, '下载失败')}`);
  } finally {
    running.delete(entry);
    updateDownloadUI(entry);
    scheduleAppStoreSave();
  }
}

// A failed entry, or one left waiting without a running download (repaired
// from a reference, or cut off by a restart), starts again.
function canRestart(entry) {
  return entry.downloadStatus !== 'completed' && !running.has(entry);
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
