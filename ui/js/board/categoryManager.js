// The category manager dialog: every edit changes a copy of the categories;
// saving applies the copy, cancelling drops it.
import { state } from '../shell/state.js';
import { dom } from '../shell/dom.js';
import { scheduleAppStoreSave } from '../shell/pageHooks.js';
import { showToast } from '../shell/toasts.js';
import { showCustomConfirm } from '../shell/dialogs.js';
import { elementFromEventTarget } from '../shell/clickTargets.js';
import { categories, cloneCategoryConfig, MAX_CATEGORY_NAME_LENGTH } from '../store/categories.js';
import { getCategoryList } from '../store/library.js';
import { recycleState, RECYCLE_LIMIT } from '../store/recycle.js';
import { slotHasContent } from './slotLookup.js';
import {
  findDraft,
  createCategoryDraft,
  moveDraftUp,
  moveDraftDown,
  moveDraftToTop,
  toggleDraftVisible,
  renameDraft,
  recolorDraft,
  setDraftIcon,
  removeDraft,
} from './categoryDrafts.js';
import { categoryManageMarkup, iconPickerMarkup, nameLength } from './categoryManagerView.js';
import { planCategorySave, applyCategorySave } from './categorySave.js';
import { getThemeDefaultColors } from '../editor/colors.js';
import { syncShareExportSelections } from '../share/shareTargets.js';
import { renderMySoundsModule } from './gridRender.js';
import { stopCurrentSound } from '../playback/soundEngine.js';

export const tempCategories = [];

export function renderCategoryManage() {
  if (!dom.categoryManageBody) return;
  const themeBackground = getThemeDefaultColors()?.background ?? '';
  dom.categoryManageBody.innerHTML = categoryManageMarkup(tempCategories, { themeBackground });
}

export function openCategoryManage() {
  state.categoryManageOpen = true;
  tempCategories.splice(0, tempCategories.length, ...categories.map((category) => cloneCategoryConfig(category, category.order)));
  renderCategoryManage();
  dom.categoryManageModal?.classList.remove('hidden');
}

function removeIconPicker() {
  globalThis.document?.querySelector('.icon-picker-modal')?.remove();
}

export function closeCategoryManage() {
  state.categoryManageOpen = false;
  removeIconPicker();
  dom.categoryManageModal?.classList.add('hidden');
  if (state.route === 'my-sounds') renderMySoundsModule();
}

// Unsaved edits are dropped: the next opening copies the live list again.
export function cancelCategoryManage() {
  closeCategoryManage();
}

function editAndRender(edit) {
  if (edit(tempCategories)) renderCategoryManage();
}

export const moveCategoryUp = (id) => editAndRender((list) => moveDraftUp(list, id));
export const moveCategoryDown = (id) => editAndRender((list) => moveDraftDown(list, id));
export const moveCategoryToTop = (id) => editAndRender((list) => moveDraftToTop(list, id));
export const toggleCategoryVisible = (id) => editAndRender((list) => toggleDraftVisible(list, id));
export const updateCategoryIcon = (id, icon) => editAndRender((list) => setDraftIcon(list, id, icon));

// Typing and colour picking redraw nothing: the field keeps its caret.
export const updateCategoryName = (id, text) => renameDraft(tempCategories, id, text);
export const updateCategoryColor = (id, color) => recolorDraft(tempCategories, id, color);

export function addNewCategory() {
  const draft = createCategoryDraft(tempCategories, {
    isTaken: (id) => categories.some((category) => category.id === id) || getCategoryList(id) !== null,
  });
  tempCategories.push(draft);
  renderCategoryManage();
  return draft;
}

function countSounds(categoryId) {
  return (getCategoryList(categoryId) ?? []).filter(slotHasContent).length;
}

// Sounds of live categories already removed from the working list: they
// reach the bin at the same save.
function soundsPendingForBin() {
  return categories
    .filter((category) => !findDraft(tempCategories, category.id))
    .reduce((sum, category) => sum + countSounds(category.id), 0);
}

// The user learns how many sounds go to the bin, and how many older bin
// entries the bin's limit would then push out, before agreeing.
export function deleteConfirmMessage(name, soundCount, { binSize, pending, limit = RECYCLE_LIMIT }) {
  const lines = [`确定要删除分类“${name || '未命名分类'}”吗？`, '', '保存后，该分类下的所有音效将被移动到回收站。'];
  if (soundCount > 0) lines.push(`该分类共有 ${soundCount} 个音效。`);
  const lost = binSize + pending + soundCount - limit;
  if (soundCount > 0 && lost > 0) lines.push(`回收站最多保留 ${limit} 条记录，保存后最早的 ${lost} 条将被永久删除。`);
  return lines.join('\n');
}

export function deleteCategory(id) {
  const category = findDraft(tempCategories, id);
  if (!category) return;
  if (tempCategories.length <= 1) {
    showToast('至少需要保留一个分类');
    return;
  }
  const message = deleteConfirmMessage(category.name, countSounds(id), {
    binSize: recycleState.items.length,
    pending: soundsPendingForBin(),
  });
  showCustomConfirm(message, () => {
    if (removeDraft(tempCategories, id)) renderCategoryManage();
  });
}

export function saveCategoryManage() {
  try {
    const plan = planCategorySave(tempCategories);
    const currentSlot = plan.deletedSlots.find((slot) => slot?.curr);
    applyCategorySave(plan);
    // The player must not keep a button that no longer exists.
    if (currentSlot) stopCurrentSound();
    syncShareExportSelections();
    scheduleAppStoreSave();
  } catch (error) {
    console.error('save category manage failed', error);
    showToast('分类保存失败，请重试');
    return false;
  }
  closeCategoryManage();
  return true;
}

export function showMoreIcons(id) {
  const category = findDraft(tempCategories, id);
  const doc = globalThis.document;
  if (!category || !doc) return;
  removeIconPicker();
  const modal = doc.createElement('div');
  modal.className = 'icon-picker-modal';
  modal.innerHTML = iconPickerMarkup(category.icon);
  modal.addEventListener('click', (event) => {
    const target = elementFromEventTarget(event.target);
    const option = target?.closest('.icon-grid-option[data-icon]');
    if (option) {
      updateCategoryIcon(id, option.getAttribute('data-icon'));
      modal.remove();
    } else if (target?.closest('.icon-picker-close, .icon-picker-overlay')) {
      modal.remove();
    }
  });
  doc.body.appendChild(modal);
}

const ROW_ACTIONS = {
  'move-up': moveCategoryUp,
  'move-down': moveCategoryDown,
  top: moveCategoryToTop,
  delete: deleteCategory,
};

function onBodyClick(event) {
  const target = elementFromEventTarget(event.target);
  if (!target) return;
  const action = target.closest('[data-category-action][data-category-id]');
  const run = action && ROW_ACTIONS[action.getAttribute('data-category-action')];
  if (run) {
    if (!action.disabled) run(action.getAttribute('data-category-id'));
    return;
  }
  const picker = target.closest('.category-icon-select-btn-small[data-category-id]');
  if (picker) showMoreIcons(picker.getAttribute('data-category-id'));
  else if (target.closest('#add-new-category')) addNewCategory();
  else if (target.closest('#save-category-manage')) saveCategoryManage();
  else if (target.closest('#cancel-category-manage')) cancelCategoryManage();
}

function onBodyChange(event) {
  const target = elementFromEventTarget(event.target);
  const id = target?.getAttribute('data-category-id');
  if (!id) return;
  if (target.getAttribute('data-category-action') === 'toggle-visible') toggleCategoryVisible(id);
  else if (target.classList.contains('category-color-input')) updateCategoryColor(id, target.value);
}

function onBodyInput(event) {
  const target = elementFromEventTarget(event.target);
  if (!target?.classList.contains('category-name-input')) return;
  updateCategoryName(target.getAttribute('data-category-id'), target.value);
  const counter = target.parentElement?.querySelector('.category-name-count');
  if (counter) counter.textContent = `${nameLength(target.value)}/${MAX_CATEGORY_NAME_LENGTH}`;
}

export function bindCategoryManageEvents() {
  dom.menuAddEmpty?.addEventListener('click', () => openCategoryManage());
  const body = dom.categoryManageBody;
  body?.addEventListener('click', onBodyClick);
  body?.addEventListener('change', onBodyChange);
  body?.addEventListener('input', onBodyInput);
  dom.categoryManageClose?.addEventListener('click', cancelCategoryManage);
  dom.categoryManageOverlay?.addEventListener('click', cancelCategoryManage);
}
