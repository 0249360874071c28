// The recycle bin section of the user centre: its filter buttons and one row
// per entry, with restore and purge. Names from entries are escaped.
import { escapeHtml, escapeAttr } from '../shell/escape.js';
import { formatDateTime } from '../shell/timeFormat.js';
import { getCategoryTitle } from '../shell/categoryTitle.js';
import { addBodyClickRoute } from '../shell/bodyClicks.js';
import { recycleState } from '../store/recycle.js';
import {
  getFilteredRecycleItems,
  restoreRecycleItemById,
  purgeRecycleItemById,
  setRecycleFilter,
} from './recycleRestore.js';

const FILTER_BUTTONS = [
  ['all', '全部'],
  ['sound', '音效'],
  ['bgm', '背景音乐'],
  ['recording', '录音'],
];

export function recycleEntryOrigin(entry) {
  if (entry?.kind === 'bgm') return '背景音乐';
  if (entry?.kind === 'recording') return '录音机';
  return `音效 / ${getCategoryTitle(entry?.categoryId)}`;
}

function filterButton([value, label], active) {
  return `<button type="button" class="recycle-filter-btn${value === active ? ' active' : ''}" data-settings-recycle-filter="${value}">${label}</button>`;
}

function entryRow(entry) {
  const id = escapeAttr(entry.id);
  return '<div class="recycle-row">'
    + '<div class="recycle-row-info">'
    + `<div class="recycle-row-name">${escapeHtml(entry.payload?.name || '未命名项')}</div>`
    + `<div class="recycle-row-meta">${escapeHtml(recycleEntryOrigin(entry))}</div>`
    + `<div class="recycle-row-time">${escapeHtml(formatDateTime(entry.createdAt))}</div>`
    + '</div>'
    + '<div class="recycle-row-actions">'
    + `<button type="button" class="recycle-action-btn" data-settings-action="restore-recycle" data-recycle-id="${id}">恢复</button>`
    + `<button type="button" class="recycle-action-btn danger" data-settings-action="purge-recycle" data-recycle-id="${id}">彻底删除</button>`
    + '</div></div>';
}

export function renderRecycleBinSection() {
  const entries = getFilteredRecycleItems();
  const rows = entries.length ? entries.map(entryRow).join('') : '<div class="recycle-empty">回收站为空。</div>';
  return '<div class="settings-box recycle-box">'
    + '<h4 class="settings-box-title">回收站</h4>'
    + '<p class="settings-box-desc">删除的音效、背景音乐和录音都会先进入这里，方便恢复。</p>'
    + `<div class="recycle-filters">${FILTER_BUTTONS.map((button) => filterButton(button, recycleState.filter)).join('')}</div>`
    + `<div class="recycle-list">${rows}</div>`
    + '</div>';
}

// Ahead of the settings page's general action handler (rank 11), so the bin
// works wherever its section is drawn.
export function addRecycleClickRoutes() {
  addBodyClickRoute(10.5, '[data-settings-recycle-filter]', (element) => {
    setRecycleFilter(element.getAttribute('data-settings-recycle-filter'));
  });
  addBodyClickRoute(10.5, '[data-settings-action="restore-recycle"][data-recycle-id]', (element) => {
    restoreRecycleItemById(element.getAttribute('data-recycle-id'));
  });
  addBodyClickRoute(10.5, '[data-settings-action="purge-recycle"][data-recycle-id]', (element) => {
    purgeRecycleItemById(element.getAttribute('data-recycle-id'));
  });
}
