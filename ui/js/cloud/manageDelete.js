// Deleting cloud sounds from the management modal: after a confirmation that
// lists their uses, their slots are emptied, their tracks leave the playlist
// and they are no longer marked downloaded.
import { state } from '../shell/state.js';
import { showCustomConfirm } from '../shell/dialogs.js';
import { getCategoryTitle } from '../shell/categoryTitle.js';
import { pageHooks, scheduleAppStoreSave } from '../shell/pageHooks.js';
import { emptySlotInPlace } from '../board/slotOperations.js';
import { removeBgmTrack, sameTrackIndex } from '../bgm/playlist.js';
import { bgmState } from '../bgm/bgmState.js';
import { syncBgmCurrent } from '../bgm/player.js';
import { cloudState } from './cloudState.js';
import { removeDownloadItem } from './categoryImport.js';
import { setCloudStatus, quoted } from './cloudStatus.js';
import { USAGE_PREFIX, findCloudUses, manageRowRecord } from './manageRows.js';
import { stopCurrentSound } from '../playback/soundEngine.js';

const WARNING = '这将删除本地下载的文件，并清除所有引用。';

function clearCloudUses(cloudId) {
  const { slots, tracks } = findCloudUses(cloudId);
  for (const { slot } of slots) {
    const wasCurrent = Boolean(slot.curr);
    emptySlotInPlace(slot);
    if (wasCurrent) stopCurrentSound();
  }
  for (const track of tracks) {
    // The player moves on to the first remaining track, loaded without playing.
    const wasCurrent = sameTrackIndex(bgmState.currentId, track.index);
    removeBgmTrack(track.index);
    if (wasCurrent) syncBgmCurrent(bgmState.playlist[0] || null, false);
  }
  cloudState.downloadedIds.delete(cloudId);
}

function afterDelete() {
  scheduleAppStoreSave();
  pageHooks.renderCloudPage();
  if (state.route === 'my-sounds') pageHooks.renderMySoundsModule();
  if (state.route === 'bg-music') pageHooks.renderBgMusicPage();
}

export function singleDeleteMessage(name, cloudId) {
  const { slots, tracks } = findCloudUses(cloudId);
  const head = `确定要删除音效 ${quoted(name)} 吗？\n\n${WARNING}`;
  if (!slots.length && !tracks.length) return `${head}\n\n该音效未被引用，可以安全删除。`;
  const lines = [
    ...slots.map(({ categoryId, position, slot }) => `【${getCategoryTitle(categoryId)}】位置 ${position}: ${slot.name || '未命名'}`),
    ...tracks.map((track) => `【背景音乐】${track.name || '未命名'}`),
  ];
  return `${head}\n\n该音效已被引用在以下位置：\n${lines.join('\n')}`;
}

export function deleteManageRow(rowId) {
  const found = manageRowRecord(rowId);
  if (!found) return;
  const { record, cloudId } = found;
  showCustomConfirm(singleDeleteMessage(record.name, cloudId), () => {
    if (!String(rowId).startsWith(USAGE_PREFIX)) removeDownloadItem(rowId);
    clearCloudUses(cloudId);
    afterDelete();
  });
}

export function selectedDeleteMessage(items) {
  const used = [];
  for (const { record, cloudId } of items) {
    const { slots, tracks } = findCloudUses(cloudId);
    if (!slots.length && !tracks.length) continue;
    const lines = slots.map(({ categoryId, slot }) => `  ${getCategoryTitle(categoryId)} - ${slot.name || '未命名'}`);
    if (tracks.length) lines.push(`  背景音乐列表中有 ${tracks.length} 个引用`);
    used.push(`${quoted(record.name)}：\n${lines.join('\n')}`);
  }
  const head = `确定要删除选中的 ${items.length} 个音效吗？\n\n${WARNING}`;
  return used.length ? `${head}\n\n以下音效已被使用：\n${used.join('\n')}` : head;
}

export function deleteSelectedManageRows() {
  const selected = cloudState.selectedIds.slice();
  const items = selected.map(manageRowRecord).filter(Boolean);
  if (!items.length) return;
  showCustomConfirm(selectedDeleteMessage(items), () => {
    for (const id of selected) if (!String(id).startsWith(USAGE_PREFIX)) removeDownloadItem(id);
    for (const cloudId of new Set(items.map((item) => item.cloudId))) clearCloudUses(cloudId);
    cloudState.selectedIds = [];
    afterDelete();
    setCloudStatus(`已删除 ${selected.length} 个音效。`);
  });
}
