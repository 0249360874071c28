// Putting cloud sounds into sound categories, and removing download entries.
import { scheduleAppStoreSave, pageHooks } from '../shell/pageHooks.js';
import { state } from '../shell/state.js';
import { getCategoryTitle } from '../shell/categoryTitle.js';
import { insertSoundPayloadIntoCategory } from '../store/slotInsert.js';
import { cloudState, getCloudItemById, getDownloadItemById } from './cloudState.js';
import { queueCloudDownload } from './downloadQueue.js';
import { syncCloudCurrent } from './cloudPlayer.js';
import { setCloudStatus, quoted, rerenderCloudRoute } from './cloudStatus.js';
import { bumpBackupHint } from '../board/backupHint.js';

export function importCloudPayloadToCategory(payload, categoryId) {
  const origin = String(payload.remoteOriginAudioUrl || payload.originAudioUrl || payload.audioUrl || '');
  const useLocal = Boolean(payload.filePath) && payload.downloadStatus === 'completed';
  const duration = Number(payload.duration) || 0;
  const placed = insertSoundPayloadIntoCategory(categoryId, {
    name: payload.name,
    src: `cloud://${payload.sourceCloudId || payload.id || payload.name}`,
    audioUrl: useLocal ? '' : origin,
    originAudioUrl: origin,
    mediaPath: payload.mediaPath || '',
    filePath: payload.filePath || '',
    sourceLabel: payload.sourceLabel || '云端音效',
    duration,
    rangeMax: duration,
  });
  if (placed) bumpBackupHint();
  return placed;
}

function afterImport() {
  scheduleAppStoreSave();
  if (state.route === 'my-sounds') pageHooks.renderMySoundsModule();
}

// Sets the record into its target category; answers that category, or ''
// after telling that the category refused it.
function setIntoTargetCategory(record, refusedPrefix) {
  const categoryId = record.targetCategory || 'diy';
  if (importCloudPayloadToCategory(record, categoryId)) return categoryId;
  setCloudStatus(`${refusedPrefix} ${getCategoryTitle(categoryId)}，目标分类可能已满。`);
  return '';
}

function countImport(entry, categoryId) {
  entry.importedCount = (Number(entry.importedCount) || 0) + 1;
  entry.lastImportCategory = categoryId;
}

export function importCloudItem(cloudId) {
  const item = getCloudItemById(cloudId);
  if (!item) return false;
  const categoryId = setIntoTargetCategory(item, '未能下载到');
  if (!categoryId) return false;
  const entry = queueCloudDownload(cloudId);
  if (entry) countImport(entry, categoryId);
  item.downloads = (Number(item.downloads) || 0) + 1;
  setCloudStatus(`已下载到本地分类 ${getCategoryTitle(categoryId)}。`);
  afterImport();
  return true;
}

export function importDownloadItem(downloadId) {
  const entry = getDownloadItemById(downloadId);
  if (!entry) return false;
  const categoryId = setIntoTargetCategory(entry, '未能设置到');
  if (!categoryId) return false;
  countImport(entry, categoryId);
  setCloudStatus(`${quoted(entry.name)} 已设置到 ${getCategoryTitle(categoryId)}。`);
  afterImport();
  return true;
}

export function removeDownloadItem(downloadId) {
  const index = cloudState.downloads.findIndex((entry) => entry.id === downloadId);
  if (index < 0) return;
  const [entry] = cloudState.downloads.splice(index, 1);
  if (cloudState.currentId === entry.id) syncCloudCurrent(cloudState.downloads[0] ?? null, false);
  setCloudStatus(`已从下载音效中移除 ${quoted(entry.name)}。`);
  scheduleAppStoreSave();
  rerenderCloudRoute();
}
