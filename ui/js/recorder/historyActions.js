// What the user does with saved recordings: preview, rename, delete into the
// recycle bin, set into a sound category, select; and putting a deleted
// recording back from the recycle bin.
import { state } from '../shell/state.js';
import { pageHooks, scheduleAppStoreSave } from '../shell/pageHooks.js';
import { showToast } from '../shell/toasts.js';
import { showTextPrompt } from '../shell/dialogs.js';
import { failureCause } from '../shell/userMessages.js';
import { createRecycleEntry, pushRecycleEntry } from '../store/recycle.js';
import { insertSoundPayloadIntoCategory } from '../store/slotInsert.js';
import { findCategory } from '../store/categories.js';
import { localFileAddress, resolveMediaAudioUrl } from '../store/mediaPaths.js';
import { recorderAudio, isElementPlaying } from '../playback/mediaElements.js';
import { resolvePlaybackSourceUrl } from '../playback/itemSources.js';
import { recorderState } from './recorderState.js';
import { rerenderRecorderIfShown } from './feedback.js';
import {
  buildRecordingItemFromPayload,
  getRecorderHistoryItem,
  getRecorderVisibleHistory,
  resolveRecorderItemFilePath,
} from './historyItems.js';
import { bumpBackupHint } from '../board/backupHint.js';

export function getCategoryName(categoryId) {
  return findCategory(categoryId)?.name || categoryId || '';
}

function fillFilePath(item) {
  if (!item.filePath) item.filePath = resolveRecorderItemFilePath(item);
  return item;
}

function rerenderShownPage() {
  if (state.route === 'my-sounds') pageHooks.renderMySoundsModule();
  else rerenderRecorderIfShown();
}

export function isRecorderItemPlaying(id) {
  return recorderState.activeRecordId === id && isElementPlaying(recorderAudio);
}

export async function playRecorderHistoryItem(id) {
  const item = getRecorderHistoryItem(id);
  if (!item) {
    showToast('未找到对应录音，可能已被删除。');
    return;
  }
  fillFilePath(item);
  const address = item.audioUrl
    || (item.filePath ? localFileAddress(item.filePath) : '')
    || resolveMediaAudioUrl(item);
  if (!address) {
    showToast('这条录音没有可试听的音频文件。');
    return;
  }
  if (isRecorderItemPlaying(id)) {
    recorderAudio.pause();
    showToast(`已暂停试听「${item.name || '录音'}」`);
    return;
  }
  try {
    // The web view's player cannot load local files by address: a file is
    // read into memory the way the other players do it.
    const playable = item.filePath ? await resolvePlaybackSourceUrl(item, address) : address;
    item.audioUrl = playable;
    if (recorderAudio.getAttribute('src') !== playable) recorderAudio.setAttribute('src', playable);
    await recorderAudio.play();
    recorderState.activeRecordId = id;
    showToast(`正在试听「${item.name}」`);
    rerenderRecorderIfShown();
  } catch (error) {
    console.error('recorder preview failed', error);
    showToast(`试听失败：${failureCause(error, '当前录音无法播放')}`);
  }
}

export async function renameRecorderHistoryItem(id) {
  const item = getRecorderHistoryItem(id);
  if (!item) return;
  const answer = await showTextPrompt('输入新的录音名称', item.name);
  if (answer === null || answer === undefined || answer === '') return;
  item.name = String(answer).trim() || item.name;
  scheduleAppStoreSave();
  rerenderRecorderIfShown();
}

export function deleteRecorderHistoryItems(ids) {
  const wanted = new Set(Array.isArray(ids) ? ids : [ids]);
  const removed = recorderState.history.filter((item) => wanted.has(item.id));
  if (!removed.length) return;
  // Oldest first, so the bin lists them in the history's order.
  for (const item of removed.slice().reverse()) {
    pushRecycleEntry(createRecycleEntry('recording', item, { name: item.name }));
  }
  const removedIds = new Set(removed.map((item) => item.id));
  recorderState.history = recorderState.history.filter((item) => !removedIds.has(item.id));
  recorderState.selectedIds = recorderState.selectedIds.filter((id) => !removedIds.has(id));
  if (removedIds.has(recorderState.activeRecordId)) {
    recorderAudio.pause();
    recorderState.activeRecordId = null;
  }
  if (removedIds.has(recorderState.lastSavedId)) {
    recorderState.lastSavedId = recorderState.history[0]?.id ?? null;
  }
  scheduleAppStoreSave();
  rerenderRecorderIfShown();
}

function placeIntoCategory(item, categoryId) {
  fillFilePath(item);
  return insertSoundPayloadIntoCategory(categoryId, {
    name: item.name,
    src: item.src,
    audioUrl: item.audioUrl || (item.filePath ? localFileAddress(item.filePath) : ''),
    mediaPath: item.mediaPath,
    filePath: item.filePath,
    sourceLabel: '录音机导入',
    duration: item.duration,
    rangeMax: item.duration,
  });
}

export function importRecorderHistoryItem(id, categoryId = recorderState.importCategory) {
  const item = getRecorderHistoryItem(id);
  if (!item) {
    showToast('未找到要设置的录音。');
    return false;
  }
  const placed = placeIntoCategory(item, categoryId);
  if (placed) {
    bumpBackupHint(1);
    showToast(`已设置到 ${getCategoryName(categoryId)}。`);
    rerenderShownPage();
  } else {
    showToast(`未能设置到 ${getCategoryName(categoryId)}，目标分类可能已满。`);
    rerenderRecorderIfShown();
  }
  scheduleAppStoreSave();
  return placed;
}

export function importRecorderHistoryItems(categoryId = recorderState.importCategory) {
  const selected = new Set(recorderState.selectedIds);
  const items = recorderState.history.filter((item) => selected.has(item.id));
  if (!items.length) {
    showToast('请先勾选要设置到音效分类的录音。');
    return 0;
  }
  let count = 0;
  for (const item of items) {
    if (placeIntoCategory(item, categoryId)) count += 1;
  }
  const name = getCategoryName(categoryId);
  if (count) {
    bumpBackupHint(count);
    showToast(`已批量设置到 ${name}，共 ${count} 条。`);
  } else {
    showToast(`未能设置到 ${name}，目标分类可能已满。`);
  }
  scheduleAppStoreSave();
  rerenderShownPage();
  return count;
}

export function toggleRecorderSelection(id) {
  const selected = recorderState.selectedIds;
  recorderState.selectedIds = selected.includes(id) ? selected.filter((entry) => entry !== id) : [...selected, id];
  rerenderRecorderIfShown();
}

export function areAllVisibleRecordingsSelected() {
  const visible = getRecorderVisibleHistory();
  return visible.length > 0 && visible.every((item) => recorderState.selectedIds.includes(item.id));
}

export function toggleRecorderSelectAll() {
  if (areAllVisibleRecordingsSelected()) {
    recorderState.selectedIds = [];
  } else {
    const ids = new Set(recorderState.selectedIds);
    for (const item of getRecorderVisibleHistory()) ids.add(item.id);
    recorderState.selectedIds = [...ids];
  }
  rerenderRecorderIfShown();
}

// A deleted recording comes back at the top of the history; one that is
// already there again is not doubled.
export function restoreRecordingFromRecycle(entry) {
  const payload = entry?.payload;
  if (!payload || typeof payload !== 'object') return false;
  const item = buildRecordingItemFromPayload(payload);
  if (!getRecorderHistoryItem(item.id)) recorderState.history.unshift(item);
  scheduleAppStoreSave();
  return true;
}

export function getRecorderPreviewName() {
  if (!isElementPlaying(recorderAudio)) return '';
  return getRecorderHistoryItem(recorderState.activeRecordId)?.name ?? '';
}
