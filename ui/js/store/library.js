// The slot lists of the sound board, one per category. Keyed by category id
// on an object without a prototype: any id, "__proto__" included, is an
// ordinary own key.
import { BASE_SLOT_COUNT, MAX_PER_CATEGORY } from '../shell/constants.js';
import { defaultCategoryRows, soundSourceNames } from './builtinTables.js';
import { createEmptySlot, createSoundItem } from './soundItem.js';

export const soundsByCategory = Object.create(null);

export function getCategoryList(categoryId) {
  return typeof categoryId === 'string' && Object.hasOwn(soundsByCategory, categoryId)
    ? soundsByCategory[categoryId]
    : null;
}

export function setCategoryList(categoryId, list) {
  soundsByCategory[categoryId] = list;
}

export function dropCategoryList(categoryId) {
  delete soundsByCategory[categoryId];
}

export function isBlankSlot(item) {
  return Boolean(item) && !item.name && !item.src;
}

// Appends empty slots until the list holds the least number of slots.
export function padSlotList(list, least = BASE_SLOT_COUNT) {
  while (list.length < least) list.push(createEmptySlot());
  return list;
}

export function createEmptySlotList(count = BASE_SLOT_COUNT) {
  return padSlotList([], Math.min(MAX_PER_CATEGORY, count));
}

// The library of a first start: the built-in clips of each default category,
// then empty slots. Indexes 1 to 240.
export function buildSoundLibrary() {
  for (const { id } of defaultCategoryRows) {
    const names = soundSourceNames[id] ?? [];
    soundsByCategory[id] = padSlotList(names.map((name) => createSoundItem(name)));
  }
}

export function* allSlots() {
  for (const list of Object.values(soundsByCategory)) {
    if (Array.isArray(list)) yield* list;
  }
}

export function getSoundByIndex(index) {
  const wanted = Number(index);
  for (const item of allSlots()) {
    if (Number(item?.index) === wanted) return item;
  }
  return undefined;
}

buildSoundLibrary();
