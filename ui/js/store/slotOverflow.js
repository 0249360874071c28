// A stored category may hold more records than the board shows (written by
// another version, or by hand). The records beyond the board's slots are kept
// as they were stored and written back after the shown slots on every save,
// so an edit never drops them; the user is told once per load.
import { MAX_PER_CATEGORY } from '../shell/constants.js';
import { showLongToast } from '../shell/toasts.js';
import { afterShellShown } from '../shell/shellShown.js';
import { getCategoryTitle } from '../shell/categoryTitle.js';
import { scrubInMemoryAddresses } from './scrubAddresses.js';

const keptByCategory = new Map();

export function overflowNoticeText(counts) {
  const parts = counts.map(({ title, count }) => `「${title}」${count} 个`);
  return `分类${parts.join('、')}音效超出面板可显示的 ${MAX_PER_CATEGORY} 个，超出部分已原样保留在本地数据中，不会丢失。`;
}

export function clearOverflowRecords() {
  keptByCategory.clear();
}

// Keeps the records of a stored list beyond the board's slots; answers the
// records the board shows.
export function splitStoredList(categoryId, records) {
  if (records.length <= MAX_PER_CATEGORY) {
    keptByCategory.delete(categoryId);
    return records;
  }
  keptByCategory.set(categoryId, records.slice(MAX_PER_CATEGORY).map((record) => scrubInMemoryAddresses(record)));
  return records.slice(0, MAX_PER_CATEGORY);
}

export function overflowRecordsOf(categoryId) {
  return keptByCategory.get(categoryId) ?? [];
}

export function announceOverflowRecords() {
  if (!keptByCategory.size) return;
  const counts = [...keptByCategory].map(([id, records]) => ({ title: getCategoryTitle(id), count: records.length }));
  afterShellShown(() => showLongToast(overflowNoticeText(counts)));
}
