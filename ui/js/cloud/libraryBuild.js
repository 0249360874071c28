// Builds the cloud categories and library from the manifest, and reloads it
// when a cloud page opens while the library is still empty.
import { scheduleAppStoreSave } from '../shell/pageHooks.js';
import { storeRuntime } from '../store/storeRuntime.js';
import { CDN_BASE, HOT_CATEGORY, cloudCategoryFromName } from './categoryTable.js';
import { cloudState } from './cloudState.js';
import { createCloudLibraryItem } from './libraryItem.js';
import { resolveCloudDurationSeconds } from './durations.js';
import { loadCloudManifest } from './manifestLoad.js';
import { reconcileCloudDownloadsFromReferences } from './repair.js';
import { applyLibraryMeta } from './snapshotSection.js';
import { rerenderCloudRoute } from './cloudStatus.js';

const randomWhole = (limit) => Math.floor(Math.random() * limit);

function buildLists(manifest) {
  const categories = [{ ...HOT_CATEGORY }];
  const library = [];
  for (const entry of manifest.categories) {
    const name = entry.category;
    const category = cloudCategoryFromName(name);
    categories.push(category);
    for (const raw of entry.items) {
      library.push(createCloudLibraryItem({
        id: raw.id,
        name: raw.name,
        categoryId: category.id,
        tags: [name],
        note: '',
        downloads: randomWhole(20000),
        hot: randomWhole(100),
        duration: resolveCloudDurationSeconds(raw.durationSeconds, raw.durationMs, raw.durationText),
        durationText: raw.durationText,
        durationMs: raw.durationMs,
        targetCategory: 'diy',
        audioUrl: `${CDN_BASE}${raw.file}`,
      }));
    }
  }
  return { categories, library };
}

export async function initCloudLibraryFromManifest() {
  const manifest = await loadCloudManifest();
  if (!manifest || !Array.isArray(manifest.categories)) {
    console.warn('Failed to load manifest, using empty library');
    return;
  }
  const { categories, library } = buildLists(manifest);
  cloudState.categories = categories;
  cloudState.library = library;
  applyLibraryMeta();
  if (reconcileCloudDownloadsFromReferences()) {
    if (storeRuntime.ready && !storeRuntime.hydrating) scheduleAppStoreSave();
    else storeRuntime.needsRepairSave = true;
  }
  console.log(`Loaded ${library.length} sounds from ${categories.length - 1} categories`);
  // The download page shows cloud category titles too.
  rerenderCloudRoute();
}

export function cloudLibraryNeedsDurationRefresh() {
  if (!cloudState.library.length) return true;
  return cloudState.library.every((item) => {
    const text = typeof item.durationText === 'string' ? item.durationText.trim() : '';
    return !text && (!Number.isFinite(item.duration) || item.duration <= 6.1);
  });
}

export function refreshCloudLibraryIfNeeded() {
  if (cloudState.manifestRefreshing || !cloudLibraryNeedsDurationRefresh()) return;
  cloudState.manifestRefreshing = true;
  initCloudLibraryFromManifest()
    .catch((error) => console.error('refreshCloudLibraryIfNeeded failed:', error))
    .finally(() => {
      cloudState.manifestRefreshing = false;
    });
}
