// Which slots of a category the grid shows for the header's search text.
import { state } from '../shell/state.js';
import { getCategoryList } from '../store/library.js';

const SEARCH_FIELDS = ['name', 'src', 'sourceLabel', 'part_shortcut', 'global_shortcut', 'mystyle_speed', 'mystyle_vol'];

export function soundSearchText(item) {
  return SEARCH_FIELDS.map((field) => {
    const value = item?.[field];
    return value === null || value === undefined ? '' : String(value);
  }).join(' ').toLowerCase();
}

// The whole list for an empty query; otherwise the slots whose search text
// holds the trimmed, lower-cased query.
export function filterSlotsByQuery(list, query) {
  const slots = Array.isArray(list) ? list.filter(Boolean) : [];
  const needle = String(query ?? '').trim().toLowerCase();
  if (!needle) return slots;
  return slots.filter((item) => soundSearchText(item).includes(needle));
}

export function getVisibleSounds(categoryId = state.category) {
  return filterSlotsByQuery(getCategoryList(categoryId), state.query);
}
