// What the download list page shows: entries matching the header search, its
// status filter, sort order and page, and the summary figures.
import { state } from '../shell/state.js';
import { getCategoryTitle } from '../shell/categoryTitle.js';
import { cloudState } from './cloudState.js';

export const DOWNLOAD_FILTERS = [['all', '全部'], ['pending', '未设置'], ['imported', '已设置']];
export const DOWNLOAD_SORTS = [['recent', '最新'], ['imported', '导入次数'], ['category', '目标分类'], ['name', '名称']];

const collator = new Intl.Collator('zh-CN');

// Music tracks are set into "bgm", which is no sound category.
export function targetTitle(categoryId) {
  return categoryId === 'bgm' ? '背景音乐' : String(getCategoryTitle(categoryId) ?? '');
}

export function isEntrySet(entry) {
  return (Number(entry.importedCount) || 0) > 0;
}

export function getVisibleDownloadItems() {
  const needle = String(state.query ?? '').trim().toLowerCase();
  if (!needle) return cloudState.downloads.slice();
  return cloudState.downloads.filter((entry) => {
    const text = [entry.name, entry.note, ...(entry.tags || []), targetTitle(entry.targetCategory)].join(' ').toLowerCase();
    return text.includes(needle);
  });
}

function filtered(entries) {
  if (cloudState.downloadFilter === 'pending') return entries.filter((entry) => !isEntrySet(entry));
  if (cloudState.downloadFilter === 'imported') return entries.filter(isEntrySet);
  return entries;
}

const timeOf = (entry) => {
  const value = Date.parse(entry.downloadedAt);
  return Number.isNaN(value) ? 0 : value;
};

const SORTERS = {
  name: (a, b) => collator.compare(String(a.name ?? ''), String(b.name ?? '')),
  imported: (a, b) => (Number(b.importedCount) || 0) - (Number(a.importedCount) || 0),
  category: (a, b) => collator.compare(targetTitle(a.targetCategory), targetTitle(b.targetCategory)),
  recent: (a, b) => timeOf(b) - timeOf(a),
};

// Filtered and sorted (a stable sort keeps the list order among equals).
export function getDownloadListItems() {
  const sorter = SORTERS[cloudState.downloadSort] ?? SORTERS.recent;
  return filtered(getVisibleDownloadItems()).sort(sorter);
}

export function getDownloadPagedItems() {
  const all = getDownloadListItems();
  const size = cloudState.downloadPageSize || 6;
  const totalPages = Math.max(1, Math.ceil(all.length / size));
  if (cloudState.downloadPage > totalPages) cloudState.downloadPage = totalPages;
  if (!(cloudState.downloadPage >= 1)) cloudState.downloadPage = 1;
  const start = (cloudState.downloadPage - 1) * size;
  return { items: all.slice(start, start + size), total: all.length, totalPages };
}

export function getCloudTotalImportedCount() {
  return cloudState.downloads.reduce((sum, entry) => sum + (Number(entry.importedCount) || 0), 0);
}

function latestEntry(entries) {
  let latest = null;
  for (const entry of entries) if (!latest || timeOf(entry) > timeOf(latest)) latest = entry;
  return latest;
}

// The target held by most entries; on a tie, the one met first walking the
// entries from the latest.
function primaryTargetTitle(entries) {
  if (!entries.length) return 'DIY';
  const counts = new Map();
  for (const entry of [...entries].sort(SORTERS.recent)) {
    const id = entry.targetCategory || 'diy';
    counts.set(id, (counts.get(id) ?? 0) + 1);
  }
  let best = null;
  for (const [id, count] of counts) if (!best || count > best.count) best = { id, count };
  return targetTitle(best.id);
}

export function getDownloadOverview() {
  const entries = cloudState.downloads;
  const importedCount = entries.filter(isEntrySet).length;
  return {
    total: entries.length,
    pendingCount: entries.length - importedCount,
    importedCount,
    latestItem: latestEntry(entries),
    primaryTarget: primaryTargetTitle(entries),
  };
}
