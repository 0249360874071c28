// What the header search and the output status read of the cloud library.
import { scheduleAppStoreSave } from '../shell/pageHooks.js';
import { cloudState, getCloudItemById, getCloudCurrentItem } from './cloudState.js';

export function listCloudItems() {
  return cloudState.library.map((item) => ({
    id: item.id, name: item.name, note: item.note, tags: item.tags, categoryId: item.categoryId,
  }));
}

export function listDownloadEntries() {
  return cloudState.downloads.map((entry) => ({
    id: entry.id,
    name: entry.name,
    note: entry.note,
    tags: entry.tags,
    lastCategoryId: entry.lastImportCategory || entry.targetCategory,
  }));
}

// Opens the cloud page on the chosen item's category (the caller routes).
export function showCloudItemFromSearch(cloudId) {
  const item = getCloudItemById(cloudId);
  if (!item) return false;
  cloudState.activeCategory = item.categoryId;
  cloudState.filterTag = 'all';
  cloudState.page = 1;
  scheduleAppStoreSave();
  return true;
}

export function cloudPreviewItemName() {
  return getCloudCurrentItem()?.name || '';
}
