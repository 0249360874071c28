// The recycle bin's actions: putting an entry back, deleting it for good, and
// the kind filter of its view.
import { state } from '../shell/state.js';
import { MAX_PER_CATEGORY } from '../shell/constants.js';
import { pageHooks, scheduleAppStoreSave } from '../shell/pageHooks.js';
import { showToast } from '../shell/toasts.js';
import { recycleState } from '../store/recycle.js';
import { getCategoryList, getSoundByIndex, isBlankSlot } from '../store/library.js';
import { replaceSoundFields, buildSoundItemFromPayload } from '../store/soundFields.js';
import { RECYCLE_FILTERS } from '../store/recycle.js';
import { findSlotPosition } from './slotLookup.js';
import { restoreBgmFromRecycle } from '../bgm/rowActions.js';
import { restoreRecordingFromRecycle } from '../recorder/historyActions.js';
import { bgmState } from '../bgm/bgmState.js';
import { renderMySoundsModule } from './gridRender.js';

export const RECYCLE_FALLBACK_CATEGORY = 'diy';
export const RESTORE_NO_ROOM_TEXT = '目标分类已满，无法恢复该音效。';

const PAGES_SHOWING_RESTORES = new Set(['my-sounds', 'bg-music', 'my-recorder', 'settings', 'user-center']);

export function findRecycleEntry(id) {
  return recycleState.items.find((entry) => entry?.id === id) ?? null;
}

export function getFilteredRecycleItems(filter = recycleState.filter) {
  if (filter === 'all' || !RECYCLE_FILTERS.includes(filter)) return recycleState.items.slice();
  return recycleState.items.filter((entry) => entry?.kind === filter);
}

function indexInUse(index) {
  if (getSoundByIndex(index)) return true;
  const tracks = bgmState.playlist || [];
  return tracks.some((track) => Number(track?.index) === Number(index));
}

// Where a deleted sound goes back, or null when there is no room:
// { kind: 'fill', slot } overwrites a blank slot (which keeps its index);
// { kind: 'insert', position, keepIndex } adds a slot at the position.
// Its own slot is used only while it is still blank: a slot that was filled
// since the deletion is never overwritten.
export function planSoundRestore(list, entry, isIndexTaken = indexInUse) {
  if (!Array.isArray(list)) return null;
  const ownPosition = findSlotPosition(list, entry.soundIndex);
  const own = ownPosition >= 0 ? list[ownPosition] : null;
  if (own && isBlankSlot(own)) return { kind: 'fill', slot: own };
  const order = Number.isInteger(entry.order) && entry.order >= 0 ? Math.min(entry.order, list.length) : list.length;
  if (!own) {
    if (list.length >= MAX_PER_CATEGORY) return null;
    return { kind: 'insert', position: order, keepIndex: !isIndexTaken(entry.payload?.index) };
  }
  const blank = list.find(isBlankSlot);
  if (blank) return { kind: 'fill', slot: blank };
  if (list.length >= MAX_PER_CATEGORY) return null;
  return { kind: 'insert', position: order, keepIndex: false };
}

function restoreSoundEntry(entry) {
  const list = getCategoryList(entry.categoryId) || getCategoryList(RECYCLE_FALLBACK_CATEGORY);
  const plan = planSoundRestore(list, entry);
  if (!plan) {
    if (list) showToast(RESTORE_NO_ROOM_TEXT);
    return false;
  }
  if (plan.kind === 'fill') {
    replaceSoundFields(plan.slot, buildSoundItemFromPayload({ ...entry.payload, index: plan.slot.index }));
    return true;
  }
  const { index, ...content } = entry.payload ?? {};
  const slot = buildSoundItemFromPayload(plan.keepIndex ? { ...content, index } : content);
  slot.type = 'sound';
  list.splice(plan.position, 0, slot);
  return true;
}

function restoreEntryContent(entry) {
  if (entry.kind === 'sound') return restoreSoundEntry(entry);
  if (entry.kind === 'bgm') return Boolean(restoreBgmFromRecycle(entry));
  if (entry.kind === 'recording') return Boolean(restoreRecordingFromRecycle(entry));
  return false;
}

function rerenderPagesShowingRestores() {
  if (!PAGES_SHOWING_RESTORES.has(state.route)) return;
  const renderers = {
    'my-sounds': renderMySoundsModule,
    'bg-music': pageHooks.renderBgMusicPage,
    'my-recorder': pageHooks.renderRecorderPage,
    settings: pageHooks.renderSettingsPage,
    'user-center': pageHooks.renderUserCenterPage,
  };
  renderers[state.route]();
}

function removeEntry(id) {
  const position = recycleState.items.findIndex((entry) => entry?.id === id);
  if (position >= 0) recycleState.items.splice(position, 1);
}

// The entry leaves the bin only once its content is back in place; a refused
// restore keeps it.
export function restoreRecycleItemById(id) {
  const entry = findRecycleEntry(id);
  if (!entry) return false;
  if (!restoreEntryContent(entry)) return false;
  removeEntry(id);
  scheduleAppStoreSave();
  rerenderPagesShowingRestores();
  return true;
}

function rerenderBinHost() {
  if (state.route === 'user-center') pageHooks.renderUserCenterPage();
  else if (state.route === 'settings') pageHooks.renderSettingsPage();
}

export function purgeRecycleItemById(id) {
  if (!findRecycleEntry(id)) return false;
  removeEntry(id);
  scheduleAppStoreSave();
  rerenderBinHost();
  return true;
}

export function setRecycleFilter(filter) {
  if (!RECYCLE_FILTERS.includes(filter)) return false;
  recycleState.filter = filter;
  scheduleAppStoreSave();
  if (state.route === 'user-center') pageHooks.renderUserCenterPage();
  else pageHooks.renderSettingsPage();
  return true;
}
