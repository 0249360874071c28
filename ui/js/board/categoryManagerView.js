// Markup of the category manager: the table of the working list with its
// footer, and the icon picker. Names, ids, icons and colours from records are
// escaped, and only plain colours and icon names reach attributes.
import { escapeAttr } from '../shell/escape.js';
import { resolveIconAssetUrl } from '../shell/icons.js';
import { categoryIconOptions } from '../store/builtinTables.js';
import { sortedCategories, MAX_CATEGORY_NAME_LENGTH } from '../store/categories.js';

const COLUMNS = [
  ['序号', 60],
  ['图标', 80],
  ['分类名称', 160],
  ['背景色', 80],
  ['排序', 160],
  ['显示', 60],
  ['操作', 60],
];

const HEX6_COLOR = /^#[0-9a-f]{6}$/i;

// A colour input holds "#rrggbb" only; anything else shows the theme's colour.
export function colorInputValue(color, themeDefault) {
  if (HEX6_COLOR.test(String(color ?? ''))) return color.toLowerCase();
  return HEX6_COLOR.test(String(themeDefault ?? '')) ? themeDefault.toLowerCase() : '#000000';
}

export function nameLength(name) {
  return Array.from(String(name ?? '')).length;
}

function iconImage(icon) {
  const url = icon ? resolveIconAssetUrl(icon) : '';
  return url ? `<img class="category-icon-img" src="${escapeAttr(url)}" alt="" draggable="false">` : '<span class="category-icon-none">无</span>';
}

function actionButton(action, id, text, title, disabled) {
  return `<button type="button" class="category-order-btn" data-category-action="${action}" data-category-id="${id}" title="${title}"${disabled ? ' disabled' : ''}>${text}</button>`;
}

function categoryRow(category, position, count, { themeBackground, canDelete }) {
  const id = escapeAttr(category.id);
  const first = position === 0;
  const last = position === count - 1;
  return `<tr data-category-id="${id}">`
    + `<td>${position + 1}</td>`
    + `<td><div class="category-icon-cell">${iconImage(category.icon)}`
    + `<button type="button" class="category-icon-select-btn-small" data-category-id="${id}" title="选择图标">选择</button></div></td>`
    + `<td><div class="category-name-cell"><input type="text" class="category-name-input" data-category-id="${id}" placeholder="分类名称" maxlength="${MAX_CATEGORY_NAME_LENGTH}" value="${escapeAttr(category.name)}">`
    + `<span class="category-name-count">${nameLength(category.name)}/${MAX_CATEGORY_NAME_LENGTH}</span></div></td>`
    + `<td><input type="color" class="category-color-input" data-category-id="${id}" title="背景色" value="${escapeAttr(colorInputValue(category.color, themeBackground))}"></td>`
    + '<td><div class="category-order-cell">'
    + actionButton('move-up', id, '↑', '上移', first)
    + actionButton('move-down', id, '↓', '下移', last)
    + actionButton('top', id, '置顶', '置顶', first)
    + '</div></td>'
    + `<td><label class="switch category-visible-switch"><input type="checkbox" data-category-action="toggle-visible" data-category-id="${id}"${category.visible !== false ? ' checked' : ''}>`
    + '<span class="switch-track" aria-hidden="true"></span></label></td>'
    + `<td><button type="button" class="category-delete-btn" data-category-action="delete" data-category-id="${id}" title="删除"${canDelete ? '' : ' disabled'}>删除</button></td>`
    + '</tr>';
}

export function categoryManageMarkup(workingList, { themeBackground = '' } = {}) {
  const rows = sortedCategories(workingList);
  const options = { themeBackground, canDelete: workingList.length > 1 };
  const head = COLUMNS.map(([title, width]) => `<th style="width: ${width}px">${title}</th>`).join('');
  return '<table class="category-manage-table">'
    + `<thead><tr>${head}</tr></thead>`
    + `<tbody>${rows.map((category, position) => categoryRow(category, position, rows.length, options)).join('')}</tbody>`
    + '</table>'
    + '<div class="category-manage-footer">'
    + '<button type="button" id="add-new-category" class="category-add-btn">+ 添加新分类</button>'
    + '<div class="category-manage-footer-right">'
    + '<button type="button" id="cancel-category-manage" class="category-cancel-btn">取消</button>'
    + '<button type="button" id="save-category-manage" class="category-save-btn">保存</button>'
    + '</div></div>';
}

export function iconPickerMarkup(currentIcon) {
  const options = categoryIconOptions.map((icon) => {
    const active = icon === currentIcon ? ' active' : '';
    return `<button type="button" class="icon-grid-option${active}" data-icon="${escapeAttr(icon)}" title="${escapeAttr(icon.replace(/\.png$/i, ''))}">`
      + `<img src="${escapeAttr(resolveIconAssetUrl(icon))}" alt="" draggable="false"></button>`;
  }).join('');
  return '<div class="icon-picker-overlay"></div>'
    + '<div class="icon-picker-content">'
    + '<div class="icon-picker-head"><h4 class="icon-picker-title">选择图标</h4>'
    + '<button type="button" class="icon-picker-close">✕</button></div>'
    + `<div class="icon-picker-grid">${options}</div>`
    + '</div>';
}
