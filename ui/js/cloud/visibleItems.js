// Which library items the cloud table and its left menu show.
import { cloudState } from './cloudState.js';

export const CLOUD_PAGE_SIZE = 100;

function searchNeedle() {
  return String(cloudState.searchQuery ?? '').trim().toLowerCase();
}

export function getVisibleCloudItems() {
  const needle = searchNeedle();
  const category = cloudState.activeCategory;
  return cloudState.library.filter((item) => {
    if (category !== 'hot' && item.categoryId !== category) return false;
    if (cloudState.showDownloadedOnly && !cloudState.downloadedIds.has(item.id)) return false;
    if (!needle) return true;
    const haystack = [item.name, item.note, ...(item.tags || [])].join(' ').toLowerCase();
    return haystack.includes(needle);
  });
}

// Counts in the left menu match names only and ignore the downloaded filter.
export function countCloudCategoryItems(categoryId) {
  const needle = searchNeedle();
  return cloudState.library.filter((item) => (categoryId === 'hot' || item.categoryId === categoryId)
    && (!needle || String(item.name ?? '').toLowerCase().includes(needle))).length;
}

// The page clamped to the pages there are; the clamp is kept in the state.
export function currentCloudPage(itemCount) {
  const pages = Math.max(1, Math.ceil(itemCount / CLOUD_PAGE_SIZE));
  if (cloudState.page > pages) cloudState.page = pages;
  if (cloudState.page < 1) cloudState.page = 1;
  return { page: cloudState.page, pages };
}
