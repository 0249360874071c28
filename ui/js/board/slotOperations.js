// What the user does to single slots: play, copy, paste, clear, delete into
// the recycle bin, and append an empty slot.
import { state } from '../shell/state.js';
import { BASE_SLOT_COUNT, MAX_PER_CATEGORY } from '../shell/constants.js';
import { scheduleAppStoreSave } from '../shell/pageHooks.js';
import { showToast } from '../shell/toasts.js';
import { getCategoryList, getSoundByIndex } from '../store/library.js';
import { createEmptySlot } from '../store/soundItem.js';
import { replaceSoundFields } from '../store/soundFields.js';
import { buildSoundClipboardPayload } from '../store/clipboard.js';
import { buildSoundExportPayload } from '../store/soundRecords.js';
import { createRecycleEntry, pushRecycleEntry } from '../store/recycle.js';
import { findSlotInCategory, findSlotPosition, slotHasContent } from './slotLookup.js';
import { syncCurrentSoundAfterEditorSave } from '../editor/afterSave.js';
import { bumpBackupHint } from './backupHint.js';
import { renderMySoundsModule } from './gridRender.js';
import { playSoundEntity, stopCurrentSound } from '../playback/soundEngine.js';

function renderBoard() {
  renderMySoundsModule();
}

function reportFailure(tag) {
  return (error) => console.error(tag, error);
}

export function playSoundByIndex(index) {
  const slot = getSoundByIndex(index);
  if (!slot) return Promise.resolve();
  try {
    return Promise.resolve(playSoundEntity(slot)).catch(reportFailure('play sound failed'));
  } catch (error) {
    reportFailure('play sound failed')(error);
    return Promise.resolve();
  }
}

// The content of a new empty slot laid over the slot, which keeps its index,
// type and playing mark. (A fresh slot made with the same index does not move
// the identity counter.)
export function emptySlotInPlace(slot) {
  const { index: _index, type: _type, curr: _curr, ...content } = createEmptySlot(slot.index);
  Object.assign(slot, content);
}

export function copySoundSlot(categoryId, soundIndex) {
  const slot = findSlotInCategory(categoryId, soundIndex);
  if (!slot?.name) return false;
  state.clipboard = buildSoundClipboardPayload(slot, 'sound');
  showToast('复制成功');
  return true;
}

export function pasteSoundToTarget(categoryId, soundIndex) {
  const clipboard = state.clipboard;
  const slot = findSlotInCategory(categoryId, soundIndex);
  if (!clipboard || !slot) return false;
  replaceSoundFields(slot, clipboard);
  bumpBackupHint(1);
  scheduleAppStoreSave();
  if (slot.curr) syncCurrentSoundAfterEditorSave(slot);
  renderBoard();
  showToast(clipboard.sourceType === 'bgm' ? '已将背景音乐复制到我的音效。' : '粘贴成功');
  return true;
}

export function clearSoundSlot(categoryId, soundIndex) {
  const slot = findSlotInCategory(categoryId, soundIndex);
  if (!slot) return false;
  const wasCurrent = Boolean(slot.curr);
  emptySlotInPlace(slot);
  // Unlike the editor's clear, the menu's clear is not a structural edit for
  // the backup hint.
  scheduleAppStoreSave();
  if (wasCurrent) stopCurrentSound();
  renderBoard();
  return true;
}

// A slot with content goes to the recycle bin first. Up to the base count the
// slot is emptied in place; above it, it is removed.
export function removeSoundButton(categoryId, soundIndex) {
  const list = getCategoryList(categoryId);
  const position = findSlotPosition(list, soundIndex);
  if (position < 0) return false;
  const slot = list[position];
  if (slotHasContent(slot)) {
    pushRecycleEntry(createRecycleEntry('sound', buildSoundExportPayload(slot, true), {
      categoryId,
      soundIndex: slot.index,
      order: position,
      name: slot.name,
    }));
  }
  const wasCurrent = Boolean(slot.curr);
  if (list.length <= BASE_SLOT_COUNT) emptySlotInPlace(slot);
  else list.splice(position, 1);
  if (wasCurrent) stopCurrentSound();
  scheduleAppStoreSave();
  renderBoard();
  return true;
}

export function appendEmptyButton(categoryId = state.category) {
  const list = getCategoryList(categoryId);
  if (!list || list.length >= MAX_PER_CATEGORY) return false;
  list.push(createEmptySlot());
  scheduleAppStoreSave();
  renderBoard();
  return true;
}
