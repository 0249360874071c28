// What the playlist rows and the clear button do.
import { state } from '../shell/state.js';
import { scheduleAppStoreSave } from '../shell/pageHooks.js';
import { showToast } from '../shell/toasts.js';
import { showBgmClearConfirm, showBgmDeleteConfirm } from '../shell/dialogs.js';
import { buildSoundClipboardPayload } from '../store/clipboard.js';
import { buildSoundExportPayload } from '../store/soundRecords.js';
import { createRecycleEntry, pushRecycleEntry } from '../store/recycle.js';
import { resolveMediaAbsolutePath } from '../store/mediaPaths.js';
import { isPlainRecord } from '../store/values.js';
import { bgmState, isBgmPageShown } from './bgmState.js';
import { getBgmTrackByIndex, insertImportedBgmTrack, removeBgmTrack, sameTrackIndex } from './playlist.js';
import { createBgmTrack } from './trackRecord.js';
import { pauseBgmPlayback, syncBgmCurrent } from './player.js';
import { renderBgmPageIfShown } from './pageRefresh.js';
import { paintBgmSelection } from './pageRender.js';
import { openEditor } from '../editor/drawerOpen.js';

export function isTrackPlaying(track) {
  return sameTrackIndex(bgmState.currentId, track?.index) && bgmState.isPlaying;
}

// The row's play button: pauses the playing track, else plays this one.
export function toggleBgmRowPlayback(track) {
  if (isTrackPlaying(track)) {
    pauseBgmPlayback();
    return undefined;
  }
  return syncBgmCurrent(track, true);
}

// A row click outside its buttons only marks the track current.
export function selectBgmTrack(track) {
  bgmState.currentId = track.index;
  if (isBgmPageShown()) paintBgmSelection();
}

export function copyBgmTrack(track) {
  state.clipboard = buildSoundClipboardPayload(track, 'bgm');
  showToast('已复制背景音乐，可到“我的音效”中右键粘贴。');
}

export function editBgmTrack(track) {
  openEditor('bgm', track.index, 'edit', 'bgm');
}

// Moves the track into the recycle bin. The current mark goes to the first
// remaining track, which is loaded without playing.
export function deleteBgmTrackNow(index) {
  const wasCurrent = sameTrackIndex(bgmState.currentId, index);
  const removed = removeBgmTrack(index);
  if (!removed) return;
  pushRecycleEntry(createRecycleEntry('bgm', buildSoundExportPayload(removed.track, true), {
    order: removed.position,
    name: removed.track.name,
  }));
  if (wasCurrent) syncBgmCurrent(bgmState.playlist[0] || null, false);
  scheduleAppStoreSave();
  renderBgmPageIfShown();
}

export function deleteBgmTrack(track) {
  showBgmDeleteConfirm(track.name, () => deleteBgmTrackNow(track.index));
}

export function clearBgmPlaylistNow() {
  bgmState.playlist = [];
  syncBgmCurrent(null);
  scheduleAppStoreSave();
  renderBgmPageIfShown();
}

export function clearBgmPlaylist() {
  showBgmClearConfirm(clearBgmPlaylistNow);
}

// Puts a recycle-bin entry of kind "bgm" back at its place in the list.
export function restoreBgmFromRecycle(entry) {
  if (!isPlainRecord(entry?.payload)) return false;
  const { payload } = entry;
  const track = createBgmTrack(payload.name, { ...payload, filePath: resolveMediaAbsolutePath(payload.mediaPath) });
  const order = Number.isInteger(entry.order) ? entry.order : bgmState.playlist.length;
  insertImportedBgmTrack(track, order);
  return true;
}

export const BGM_ROW_ACTIONS = Object.freeze({
  edit: editBgmTrack,
  copy: copyBgmTrack,
  play: toggleBgmRowPlayback,
  delete: deleteBgmTrack,
});

export function runBgmRowAction(action, index) {
  const track = getBgmTrackByIndex(index);
  const run = Object.hasOwn(BGM_ROW_ACTIONS, action) ? BGM_ROW_ACTIONS[action] : null;
  if (track && run) run(track);
}
