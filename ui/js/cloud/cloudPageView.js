// The cloud sound page: toolbar, category menu, table, player and popover.
import { dom } from '../shell/dom.js';
import { escapeAttr } from '../shell/escape.js';
import { cloudState } from './cloudState.js';
import { renderCloudLeftMenu, renderCloudTable } from './cloudTable.js';
import { renderCloudPlayer } from './cloudPlayer.js';
import { renderDownloadPopover } from './downloadPopover.js';
import { renderManageModal } from './manageModal.js';
import { renderSetModal } from './setModal.js';

const SEARCH_RENDER_DELAY_MS = 300;
let searchTimer = 0;

function downloadedSelectionCount() {
  return cloudState.selectedIds.filter((id) => cloudState.downloadedIds.has(id)
    && cloudState.library.some((item) => item.id === id)).length;
}

function toolbarMarkup() {
  const count = cloudState.downloads.length;
  const badge = count > 0 ? `<span class="cloud-badge">${count}</span>` : '';
  const selected = downloadedSelectionCount();
  const batch = selected > 0 ? `<button type="button" data-cloud-action="batch-set">批量设置 (${selected})</button>` : '';
  return `<div class="cloud-toolbar">
    <input type="search" class="cloud-search" data-cloud-search placeholder="搜索音效名称或标签..." value="${escapeAttr(cloudState.searchQuery)}">
    <label class="cloud-downloaded-only"><input type="checkbox" data-cloud-downloaded-only${cloudState.showDownloadedOnly ? ' checked' : ''}>只显示已下载</label>
    <button type="button" data-cloud-action="toggle-popover">下载列表${badge}</button>
    <button type="button" data-cloud-action="open-manage">管理下载音效</button>
    ${batch}
  </div>`;
}

function readScroll(root, selector) {
  const element = root.querySelector(selector);
  return element ? { top: element.scrollTop, left: element.scrollLeft } : null;
}

function writeScroll(root, selector, scroll) {
  const element = root.querySelector(selector);
  if (!element || !scroll) return;
  element.scrollTop = scroll.top;
  element.scrollLeft = scroll.left;
}

function afterFrame(fn) {
  const raf = globalThis.requestAnimationFrame;
  if (typeof raf === 'function') raf(fn);
  else setTimeout(fn, 0);
}

// Draws the page; its handlers are bound by renderCloudPage (cloudPage.js).
export function drawCloudPage({ preserveLeftMenuScroll = true, preserveTableBodyScroll = false } = {}) {
  const root = dom.cloudWrap;
  if (!root) return;
  const menuScroll = readScroll(root, '[data-cloud-left-menu]');
  const tableScroll = readScroll(root, '[data-cloud-table-body]');
  root.innerHTML = `<div class="cloud-page">
    ${toolbarMarkup()}
    <div class="cloud-content">${renderCloudLeftMenu()}<div class="cloud-table-slot" data-cloud-table-slot>${renderCloudTable()}</div></div>
    ${renderCloudPlayer('cloud')}
    ${renderDownloadPopover()}
    ${renderManageModal()}
    ${renderSetModal()}
  </div>`;
  afterFrame(() => {
    if (preserveLeftMenuScroll) writeScroll(root, '[data-cloud-left-menu]', menuScroll);
    if (preserveTableBodyScroll) writeScroll(root, '[data-cloud-table-body]', tableScroll);
  });
}

export function renderCloudPagePreservingTableScroll() {
  drawCloudPage({ preserveLeftMenuScroll: true, preserveTableBodyScroll: true });
}

// Typing replaces only the menu and the table, so the search box keeps its focus.
function renderMenuAndTable() {
  const root = dom.cloudWrap;
  if (!root) return;
  const menu = root.querySelector('[data-cloud-left-menu]');
  const slot = root.querySelector('[data-cloud-table-slot]');
  if (!menu || !slot) {
    renderCloudPagePreservingTableScroll();
    return;
  }
  const menuScroll = readScroll(root, '[data-cloud-left-menu]');
  const tableScroll = readScroll(root, '[data-cloud-table-body]');
  menu.outerHTML = renderCloudLeftMenu();
  slot.innerHTML = renderCloudTable();
  writeScroll(root, '[data-cloud-left-menu]', menuScroll);
  writeScroll(root, '[data-cloud-table-body]', tableScroll);
}

export function debounceRenderCloudPage() {
  clearTimeout(searchTimer);
  searchTimer = setTimeout(() => {
    searchTimer = 0;
    renderMenuAndTable();
  }, SEARCH_RENDER_DELAY_MS);
}
