// A new category for an imported group: a free name of at most 10
// characters, a fresh id and 40 empty slots.
import { BASE_SLOT_COUNT } from '../shell/constants.js';
import { scheduleAppStoreSave } from '../shell/pageHooks.js';
import { categories, defaultCategories, cloneCategoryConfig, MAX_CATEGORY_NAME_LENGTH } from '../store/categories.js';
import { createEmptySlotList, setCategoryList } from '../store/library.js';
import { collapseSpaces } from './importMapping.js';
import { timedId } from './shareIds.js';
import { syncShareExportSelections } from './shareTargets.js';

function nameTaken(name) {
  return categories.some((category) => category.name === name);
}

export function pickImportedCategoryName(baseName) {
  const base = collapseSpaces(baseName).slice(0, MAX_CATEGORY_NAME_LENGTH) || '导入分类';
  let name = base;
  for (let counter = 2; nameTaken(name); counter += 1) {
    const suffix = ` ${counter}`;
    name = `${base.slice(0, Math.max(1, MAX_CATEGORY_NAME_LENGTH - suffix.length))}${suffix}`;
  }
  return name;
}

function pickImportedCategoryId() {
  let id = timedId('import-');
  while (categories.some((category) => category.id === id)) id = timedId('import-');
  return id;
}

function templateCategory() {
  return categories.find((category) => category.id === 'diy')
    ?? defaultCategories[defaultCategories.length - 1]
    ?? defaultCategories[0];
}

function nextOrder() {
  if (categories.length === 0) return 0;
  const orders = categories.map((category) => (Number.isFinite(Number(category.order)) && typeof category.order === 'number' ? category.order : 0));
  return Math.max(...orders) + 1;
}

export function createImportedCategory(baseName) {
  const category = {
    ...cloneCategoryConfig(templateCategory()),
    id: pickImportedCategoryId(),
    name: pickImportedCategoryName(baseName),
    order: nextOrder(),
    visible: true,
  };
  categories.push(category);
  setCategoryList(category.id, createEmptySlotList(BASE_SLOT_COUNT));
  syncShareExportSelections();
  scheduleAppStoreSave();
  return category;
}
