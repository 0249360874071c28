// Applying the category manager's working list to the library: deleted
// categories' sounds go to the recycle bin, new categories get their empty
// slots, and the current category stays a category that exists.
import { state } from '../shell/state.js';
import { categories, cloneCategoryConfig } from '../store/categories.js';
import { soundsByCategory, getCategoryList, setCategoryList, dropCategoryList, createEmptySlotList } from '../store/library.js';
import { buildSoundExportPayload } from '../store/soundRecords.js';
import { createRecycleEntry, recycleState, RECYCLE_LIMIT } from '../store/recycle.js';
import { replaceCategories } from '../store/categories.js';
import { slotHasContent } from './slotLookup.js';

// One bin entry per slot with a name or a source, in list order.
export function recycleEntriesForCategory(categoryId, list) {
  const entries = [];
  (Array.isArray(list) ? list : []).forEach((slot, order) => {
    if (!slotHasContent(slot)) return;
    entries.push(createRecycleEntry('sound', buildSoundExportPayload(slot, true), {
      categoryId,
      soundIndex: slot.index,
      order,
      name: slot.name,
    }));
  });
  return entries;
}

// The last collected entry first, then the bin as it was, cut to the limit.
export function binWithDeletedEntries(items, collected, limit = RECYCLE_LIMIT) {
  return [...collected.slice().reverse(), ...items].slice(0, limit);
}

// Everything the save will do, worked out before the library is touched.
export function planCategorySave(workingList) {
  const kept = workingList.map((category) => cloneCategoryConfig(category, Number(category?.order) || 0));
  const keptIds = new Set(kept.map((category) => category.id));
  const deleted = categories.filter((category) => !keptIds.has(category.id)).map((category) => category.id);
  const collected = deleted.flatMap((id) => recycleEntriesForCategory(id, getCategoryList(id)));
  const deletedSlots = deleted.flatMap((id) => getCategoryList(id) ?? []);
  return {
    categories: kept,
    deleted,
    deletedSlots,
    bin: binWithDeletedEntries(recycleState.items, collected),
    created: kept.filter((category) => !Object.hasOwn(soundsByCategory, category.id)).map((category) => category.id),
  };
}

export function applyCategorySave(plan) {
  recycleState.items.splice(0, recycleState.items.length, ...plan.bin);
  for (const id of plan.deleted) dropCategoryList(id);
  for (const id of plan.created) setCategoryList(id, createEmptySlotList());
  replaceCategories(plan.categories);
  if (!categories.some((category) => category.id === state.category)) state.category = categories[0]?.id ?? state.category;
}
