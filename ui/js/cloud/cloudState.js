// The cloud library, its download list and the cloud page's view state.
import { HOT_CATEGORY } from './categoryTable.js';

export function buildCloudState() {
  return {
    activeCategory: 'hot',
    categories: [{ ...HOT_CATEGORY }],
    library: [],
    downloads: [],
    downloadedIds: new Set(),
    filterTag: 'all',
    sortBy: 'hot',
    page: 1,
    pageSize: 100,
    downloadFilter: 'all',
    downloadSort: 'recent',
    downloadPage: 1,
    downloadPageSize: 6,
    managePage: 1,
    managePageSize: 100,
    currentId: null,
    currentTime: 0,
    duration: 0,
    isPlaying: false,
    // Why the last preview failed; empty while none did.
    previewError: '',
    volume: 58,
    selectedIds: [],
    showDownloadPopover: false,
    showManageModal: false,
    showSetModal: false,
    setModalTargetId: null,
    searchQuery: '',
    showDownloadedOnly: false,
    manifestRefreshing: false,
  };
}

export const cloudState = buildCloudState();

export function getCloudItemById(id) {
  return cloudState.library.find((item) => item.id === id) ?? null;
}

export function getDownloadItemById(id) {
  return cloudState.downloads.find((entry) => entry.id === id) ?? null;
}

export function findDownloadByCloudId(cloudId) {
  return cloudState.downloads.find((entry) => entry.sourceCloudId === cloudId) ?? null;
}

export function getCloudCurrentItem() {
  const id = cloudState.currentId;
  if (id === null || id === undefined) return null;
  return getCloudItemById(id) ?? getDownloadItemById(id);
}

export function getCloudCategoryMeta(id = cloudState.activeCategory) {
  return cloudState.categories.find((category) => category.id === id) ?? cloudState.categories[0] ?? null;
}

export function getCloudCategoryTitle(id) {
  const meta = getCloudCategoryMeta(id);
  return meta ? meta.title : String(id ?? '');
}
