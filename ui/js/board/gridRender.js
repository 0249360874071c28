// The sounds page: the category tab bar and the grid of sound cards. Every
// text, colour and icon from the library is escaped or checked on its way
// into the markup.
import { state } from '../shell/state.js';
import { dom } from '../shell/dom.js';
import { uiText } from '../shell/uiText.js';
import { escapeHtml, escapeAttr } from '../shell/escape.js';
import { sanitizeCssColor } from '../shell/safeValues.js';
import { resolveIconAssetUrl } from '../shell/icons.js';
import { renderControls, renderMenuState } from '../shell/controls.js';
import { categories, sortedCategories } from '../store/categories.js';
import { getVisibleSounds } from './slotFilter.js';
import { soundShortcutText, soundAttributePills } from './slotPills.js';
import { hideSoundContextMenu } from './contextMenu.js';
import { paintSoundDragState, refreshDragNode } from './dragPaint.js';

export function colorStyle(property, value) {
  const color = sanitizeCssColor(typeof value === 'string' ? value : '');
  return color ? `${property}: ${color};` : '';
}

function styleAttribute(declarations) {
  const text = declarations.filter(Boolean).join(' ');
  return text ? ` style="${escapeAttr(text)}"` : '';
}

export function categoryTabMarkup(category, { current, dragOver }) {
  const classes = ['menu-tab'];
  if (current) classes.push('curr');
  if (dragOver) classes.push('drag-over-category');
  const iconUrl = category.showIcon !== false && category.icon ? resolveIconAssetUrl(category.icon) : '';
  const icon = iconUrl ? `<img class="category-icon-img" src="${escapeAttr(iconUrl)}" alt="" draggable="false">` : '';
  return `<button type="button" class="${classes.join(' ')}" data-category="${escapeAttr(category.id)}"`
    + `${styleAttribute([colorStyle('background-color', category.color)])}>`
    + `${icon}<span class="menu-tab-name">${escapeHtml(category.name)}</span></button>`;
}

export function renderCategories() {
  if (!dom.categoryTabs) return;
  const drag = state.drag;
  dom.categoryTabs.innerHTML = sortedCategories(categories)
    .filter((category) => category.visible !== false)
    .map((category) => categoryTabMarkup(category, {
      current: category.id === state.category,
      dragOver: Boolean(drag?.active) && drag.dragOverCategoryId === category.id,
    }))
    .join('');
}

function quickActionButton(action, icon, caption, index) {
  return `<button type="button" class="quick-action-btn" data-action="${action}" data-sound-index="${escapeAttr(index)}" title="${escapeAttr(caption)}">`
    + `<img src="${icon}" alt="" draggable="false"><span>${escapeHtml(caption)}</span></button>`;
}

export function soundCardMarkup(item, { dragCurrent = false, dragOver = false, quickEdit = true } = {}) {
  const shortcut = soundShortcutText(item);
  const pills = soundAttributePills(item);
  const classes = ['sound'];
  if (!item.name) classes.push('empty');
  if (item.curr) classes.push('curr');
  if (dragCurrent) classes.push('drag-curr');
  if (dragOver) classes.push('drag-over');
  if (shortcut) classes.push('has-shortcut');
  if (pills.length) classes.push('has-attrs');
  const style = styleAttribute([colorStyle('background-color', item.bgColor), colorStyle('color', item.textColor)]);
  const pillMarkup = pills
    .map((pill) => `<span class="attr-pill ${pill.className}">${escapeHtml(pill.text)}</span>`)
    .join('');
  return `<div class="${classes.join(' ')}" data-sound-index="${escapeAttr(item.index)}"${style}>`
    + `<div class="quick-actions${quickEdit ? '' : ' hidden'}">`
    + quickActionButton('import', 'icons/import.png', uiText.importTile, item.index)
    + quickActionButton('edit', 'icons/edit.png', uiText.editTile, item.index)
    + '</div>'
    + `<div class="title">${escapeHtml(item.name || uiText.emptyTile)}</div>`
    + (shortcut ? `<div class="kj">${escapeHtml(shortcut)}</div>` : '')
    + (pills.length ? `<div class="attrs-box">${pillMarkup}</div>` : '')
    + '</div>';
}

export function renderSounds() {
  if (!dom.soundsGrid) return;
  const drag = state.drag;
  const dragHere = Boolean(drag?.active) && drag.categoryId === state.category;
  const cards = getVisibleSounds().map((item) => soundCardMarkup(item, {
    dragCurrent: dragHere && Number(item.index) === Number(drag.soundIndex),
    dragOver: dragHere && Number(item.index) === Number(drag.dragOverSoundIndex),
    quickEdit: state.soundQuickEdit !== false,
  }));
  cards.push(`<div class="add-empty"><button type="button" data-action="append-empty">${escapeHtml(uiText.addEmpty)}</button></div>`);
  dom.soundsGrid.innerHTML = cards.join('');
  refreshDragNode();
  paintSoundDragState();
}

export function renderMySoundsModule() {
  hideSoundContextMenu();
  renderCategories();
  renderMenuState();
  renderControls();
  renderSounds();
}
