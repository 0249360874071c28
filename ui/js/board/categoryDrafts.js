// Edits of the category manager's working list. Each works on the list it is
// given and answers whether something changed; nothing here touches the live
// library.
import { sanitizeCssColor, isSafeIconName } from '../shell/safeValues.js';
import { categoryIconOptions } from '../store/builtinTables.js';
import { sortedCategories, MAX_CATEGORY_NAME_LENGTH } from '../store/categories.js';

export const NEW_CATEGORY_NAME = '新分类';

const orderOf = (category) => Number(category?.order) || 0;

export function findDraft(list, id) {
  return list.find((category) => category.id === id) ?? null;
}

// "cat-" and the milliseconds since 1970; a later number when that id is
// taken, so two categories made in the same millisecond never share an id.
export function newCategoryId(now, isTaken) {
  let stamp = Math.floor(Number(now) || 0);
  while (isTaken(`cat-${stamp}`)) stamp += 1;
  return `cat-${stamp}`;
}

export function createCategoryDraft(list, { now = Date.now(), isTaken = () => false } = {}) {
  const highest = list.reduce((max, category) => Math.max(max, orderOf(category)), 0);
  return {
    id: newCategoryId(now, (id) => isTaken(id) || Boolean(findDraft(list, id))),
    name: NEW_CATEGORY_NAME,
    icon: categoryIconOptions[0],
    visible: true,
    color: '',
    showIcon: true,
    order: highest + 1,
  };
}

// Equal orders would keep two neighbours from changing places; they are
// first spread out in the order shown.
function spreadEqualOrders(sorted) {
  sorted.forEach((category, position) => {
    category.order = position;
  });
}

function exchangeWithNeighbour(list, id, step) {
  const sorted = sortedCategories(list);
  const position = sorted.findIndex((category) => category.id === id);
  const other = sorted[position + step];
  if (position < 0 || !other) return false;
  const self = sorted[position];
  if (orderOf(self) === orderOf(other)) spreadEqualOrders(sorted);
  [self.order, other.order] = [orderOf(other), orderOf(self)];
  return true;
}

export function moveDraftUp(list, id) {
  return exchangeWithNeighbour(list, id, -1);
}

export function moveDraftDown(list, id) {
  return exchangeWithNeighbour(list, id, 1);
}

export function moveDraftToTop(list, id) {
  const category = findDraft(list, id);
  if (!category) return false;
  const lowest = list.reduce((min, entry) => Math.min(min, orderOf(entry)), Infinity);
  category.order = lowest - 1;
  return true;
}

export function toggleDraftVisible(list, id) {
  const category = findDraft(list, id);
  if (!category) return false;
  category.visible = category.visible === false;
  return true;
}

// Trimmed and cut to the name limit; a blank text keeps the old name.
export function renameDraft(list, id, text) {
  const category = findDraft(list, id);
  const name = Array.from(String(text ?? '').trim()).slice(0, MAX_CATEGORY_NAME_LENGTH).join('');
  if (!category || !name) return false;
  category.name = name;
  return true;
}

// Only plain colours reach the tab's style.
export function recolorDraft(list, id, color) {
  const category = findDraft(list, id);
  const safe = sanitizeCssColor(String(color ?? ''));
  if (!category || !safe) return false;
  category.color = safe;
  return true;
}

export function setDraftIcon(list, id, icon) {
  const category = findDraft(list, id);
  if (!category || !isSafeIconName(icon)) return false;
  category.icon = icon;
  return true;
}

export function removeDraft(list, id) {
  const position = list.findIndex((category) => category.id === id);
  if (position < 0) return false;
  list.splice(position, 1);
  return true;
}
