// The categories of the sound board, in order of creation; the order shown
// is ascending `order`.
import { state } from '../shell/state.js';
import { sanitizeCssColor, isSafeIconName } from '../shell/safeValues.js';
import { defaultCategoryRows } from './builtinTables.js';
import { asText, isPlainRecord, toFiniteNumber } from './values.js';

export const MAX_CATEGORY_NAME_LENGTH = 10;

// A clean CategoryConfig from any object. Colours and icons end up in styles
// and file paths, so values that are no plain colour or icon name are dropped.
export function cloneCategoryConfig(category, fallbackOrder = 0) {
  const source = isPlainRecord(category) ? category : {};
  const icon = asText(source.icon);
  const order = toFiniteNumber(source.order);
  return {
    id: asText(source.id).trim(),
    name: asText(source.name).trim(),
    icon: icon && isSafeIconName(icon) ? icon : '',
    visible: source.visible !== false,
    color: sanitizeCssColor(asText(source.color)),
    showIcon: source.showIcon !== false,
    order: order ?? fallbackOrder,
  };
}

export function createDefaultCategories() {
  return defaultCategoryRows.map((row, order) => cloneCategoryConfig({ ...row, order }, order));
}

// Copies of the six defaults: refill of an empty stored list and template of
// categories made by a bundle import.
export const defaultCategories = Object.freeze(createDefaultCategories().map((category) => Object.freeze(category)));

export const categories = createDefaultCategories();

export function replaceCategories(list) {
  categories.splice(0, categories.length, ...list);
}

export function findCategory(id) {
  return categories.find((category) => category.id === id);
}

export function getCurrentCategoryMeta() {
  return findCategory(state.category);
}

// Display order: ascending order, a missing or zero order counting as 0,
// equal values staying in list order.
export function sortedCategories(list = categories) {
  return list
    .map((category, position) => ({ category, position }))
    .sort((a, b) => (Number(a.category.order) || 0) - (Number(b.category.order) || 0) || a.position - b.position)
    .map((entry) => entry.category);
}
