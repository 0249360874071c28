// Finding slots by category and index; an index is compared as a number.
import { getCategoryList } from '../store/library.js';

export function sameIndex(a, b) {
  return a !== null && a !== undefined && b !== null && b !== undefined && Number(a) === Number(b);
}

export function findSlotPosition(list, index) {
  return Array.isArray(list) ? list.findIndex((slot) => sameIndex(slot?.index, index)) : -1;
}

export function findSlotInCategory(categoryId, index) {
  const list = getCategoryList(categoryId);
  const position = findSlotPosition(list, index);
  return position >= 0 ? list[position] : null;
}

// A slot with a name or a source holds something worth keeping.
export function slotHasContent(slot) {
  return Boolean(slot && (slot.name || slot.src));
}
