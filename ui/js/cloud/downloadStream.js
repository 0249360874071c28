// The one road of a cloud file to the media folder: the native side fetches
// it straight to disk with the stall limit, speed floor, size cap and answer
// checks of every cloud download, and the page only hears the progress and
// the saved file. Queued downloads, re-downloads of a lost file and bundle
// imports all go this way.
import { hasNativeInvoke, invokeNative, listenNative } from '../shell/bridge.js';
import { downloadStallMs } from './downloadLimits.js';

const PROGRESS_EVENT = 'cloud-download-progress';

// downloadId -> onProgress(received, expected or null)
const watchers = new Map();
let subscription = null;

function listenForProgress() {
  subscription ??= listenNative(PROGRESS_EVENT, (event) => {
    const payload = event?.payload;
    const watcher = watchers.get(payload?.downloadId);
    if (!watcher) return;
    const expected = Number(payload.contentLength);
    watcher(Number(payload.received) || 0, Number.isFinite(expected) && payload.contentLength !== null ? expected : null);
  }).catch((error) => {
    console.warn('cloud download progress unavailable', error);
    return null;
  });
  return subscription;
}

let counter = 0;

// A new id for each attempt, so that a late cancel never reaches a later download.
export function nextCloudDownloadId() {
  counter += 1;
  return `cloud-${Date.now()}-${counter}`;
}

// options: kind (media kind), fileName, downloadId (from nextCloudDownloadId,
// to cancel it), onProgress(received, expected), deadlineMs (an overall
// limit shorter than the native one). Answers { mediaPath, filePath }; a
// failure or a cancel rejects with its Chinese text and leaves no file.
export async function downloadCloudFile(address, { kind = 'cloud', fileName = '', downloadId = nextCloudDownloadId(), onProgress = null, deadlineMs = 0 } = {}) {
  if (!hasNativeInvoke()) throw new Error('当前环境无法下载云端音效。');
  if (onProgress) {
    watchers.set(downloadId, onProgress);
    await listenForProgress();
  }
  const request = { downloadId, url: String(address ?? ''), kind, filename: fileName, stallMs: downloadStallMs() };
  if (deadlineMs > 0) request.deadlineMs = deadlineMs;
  try {
    const answer = await invokeNative('download_cloud_media', { request });
    if (!answer?.filePath) throw new Error('保存文件失败：未返回文件路径');
    return { mediaPath: String(answer.mediaPath || ''), filePath: String(answer.filePath) };
  } catch (error) {
    throw error instanceof Error ? error : new Error(String(error));
  } finally {
    watchers.delete(downloadId);
  }
}

export async function cancelCloudDownload(downloadId) {
  if (!downloadId || !hasNativeInvoke()) return;
  try {
    await invokeNative('cancel_cloud_download', { downloadId });
  } catch (error) {
    console.error('cancel_cloud_download failed', error);
  }
}
