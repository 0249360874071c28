// Queueing a cloud sound for download and streaming it into the media folder.
import { scheduleAppStoreSave, pageHooks } from '../shell/pageHooks.js';
import { getFileNameFromPath, stripImportedFilePrefix } from '../shell/fileNames.js';
import { saveMediaAsset } from '../store/index.js';
import { cloudState, getCloudItemById, findDownloadByCloudId } from './cloudState.js';
import { createDownloadEntry } from './downloadEntry.js';
import { setCloudStatus, quoted } from './cloudStatus.js';
import { updateDownloadUI } from './downloadButton.js';

async function readBody(response, entry) {
  const expected = Number.parseInt(response.headers.get('Content-Length') ?? '', 10);
  if (!response.body || typeof response.body.getReader !== 'function') {
    return [new Uint8Array(await response.arrayBuffer())];
  }
  const reader = response.body.getReader();
  const chunks = [];
  let received = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    chunks.push(value);
    received += value.length;
    if (Number.isFinite(expected) && expected > 0) {
      entry.downloadProgress = Math.min(100, Math.round((received / expected) * 100));
      updateDownloadUI(entry);
    }
  }
  return chunks;
}

export async function startDownload(entry) {
  entry.downloadStatus = 'downloading';
  entry.downloadProgress = 0;
  updateDownloadUI(entry);
  try {
    const response = await fetch(entry.audioUrl);
    if (!response.ok) throw new Error(`HTTP error! status: ${response.status}`);
    const chunks = await readBody(response, entry);
    const blob = new Blob(chunks);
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
    console.error('下载失败:', error);
    entry.downloadStatus = 'failed';
    entry.downloadProgress = 0;
    setCloudStatus(`${quoted(entry.name)} 下载失败：${error?.message ?? error}`);
  } finally {
    updateDownloadUI(entry);
    scheduleAppStoreSave();
  }
}

export function queueCloudDownload(cloudId) {
  const item = getCloudItemById(cloudId);
  if (!item) return null;
  const existing = findDownloadByCloudId(cloudId);
  if (existing) {
    if (existing.downloadStatus === 'failed') startDownload(existing);
    else setCloudStatus(`${quoted(existing.name)} 已在下载音效列表中。`);
    return existing;
  }
  const entry = createDownloadEntry(item, { targetCategory: item.targetCategory });
  cloudState.downloads.unshift(entry);
  cloudState.downloadPage = 1;
  pageHooks.resetDownloadListPage();
  setCloudStatus(`已加入下载音效：${quoted(item.name)}。`);
  scheduleAppStoreSave();
  startDownload(entry);
  return entry;
}
