// Placing a payload into a category (cloud, recorder and bundle imports) and
// clearing a category for a replacing import.
import { MAX_PER_CATEGORY, BASE_SLOT_COUNT } from '../shell/constants.js';
import { scheduleAppStoreSave } from '../shell/pageHooks.js';
import { getCategoryList, isBlankSlot, createEmptySlotList } from './library.js';
import { buildSoundItemFromPayload, replaceSoundFields } from './soundFields.js';

// True when the payload was placed: into the first blank slot (which keeps
// its index), else appended with a new index while the list has room.
export function insertSoundPayloadIntoCategory(categoryId, payload) {
  const list = getCategoryList(categoryId);
  return list ? insertSoundPayloadIntoList(list, payload) : false;
}

// The same into a slot list that may not be shown yet (an import builds a
// replacement aside and swaps it in only when the whole run succeeded).
export function insertSoundPayloadIntoList(list, payload) {
  const blank = list.find(isBlankSlot);
  if (blank) {
    replaceSoundFields(blank, buildSoundItemFromPayload(payload));
    scheduleAppStoreSave();
    return true;
  }
  if (list.length >= MAX_PER_CATEGORY) return false;
  const { index: _ignored, ...content } = payload ?? {};
  list.push(buildSoundItemFromPayload(content));
  scheduleAppStoreSave();
  return true;
}

export function resetSoundCategoryForImport(categoryId) {
  const list = getCategoryList(categoryId);
  const replacement = buildReplacementSlotList(categoryId);
  if (!list || !replacement) return false;
  list.splice(0, list.length, ...replacement);
  scheduleAppStoreSave();
  return true;
}

// The empty slots a category gets when an import replaces its content
// (new identities, as many as it has, within the bounds); null when the
// category has no list.
export function buildReplacementSlotList(categoryId) {
  const list = getCategoryList(categoryId);
  if (!list) return null;
  return createEmptySlotList(Math.max(BASE_SLOT_COUNT, Math.min(list.length || BASE_SLOT_COUNT, MAX_PER_CATEGORY)));
}
