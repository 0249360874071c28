// The context menus of the cloud table ("cloud") and the download list
// ("download"), shown in the page's one menu element.
import { dom } from '../shell/dom.js';
import { escapeHtml, escapeAttr } from '../shell/escape.js';
import { copyTextValue } from '../shell/clipboard.js';
import { setRoute } from '../shell/routing.js';
import { elementFromEventTarget } from '../shell/clickTargets.js';
import { contextMenuState } from '../board/boardState.js';
import { hideSoundContextMenu } from '../board/contextMenu.js';
import { clampMenuPosition } from '../board/menuPosition.js';
import { cloudState, getCloudItemById, getDownloadItemById } from './cloudState.js';
import { previewCloudItem } from './cloudPlayer.js';
import { queueCloudDownload } from './downloadQueue.js';
import { importCloudItem, importDownloadItem, removeDownloadItem } from './categoryImport.js';
import { rerenderCloudRoute } from './cloudStatus.js';
import { targetTitle } from './downloadList.js';

export const CLOUD_MENU_BOX = Object.freeze({ width: 208, height: 240, margin: 10 });

function playLabel(id) {
  return cloudState.currentId === id && cloudState.isPlaying ? '暂停试听' : '试听音效';
}

// One entry per row; null is a divider.
export function cloudMenuEntries(kind, itemId) {
  if (kind === 'download') {
    const entry = getDownloadItemById(itemId);
    const target = targetTitle(entry?.targetCategory || 'diy');
    return [
      { action: 'toggle-play', label: playLabel(itemId) },
      { action: 'import', label: `设置到 ${target}` },
      { action: 'import-diy', label: '快速设到 DIY' },
      { action: 'copy-name', label: '复制音效名称' },
      { action: 'copy-source', label: '复制来源' },
      null,
      { action: 'open-cloud', label: '返回云端音效' },
      { action: 'remove', label: '从下载列表移除' },
    ];
  }
  const item = getCloudItemById(itemId);
  return [
    { action: 'toggle-play', label: playLabel(itemId) },
    { action: 'queue', label: '加入下载列表' },
    { action: 'import', label: `下载到 ${targetTitle(item?.targetCategory || 'diy')}` },
    { action: 'import-diy', label: '快速下载到 DIY' },
    null,
    { action: 'copy-name', label: '复制音效名称' },
    { action: 'copy-source', label: '复制来源' },
    { action: 'open-download', label: '打开下载音效' },
  ];
}

export function buildCloudContextMenu(kind, itemId) {
  const menu = dom.soundContextMenu;
  if (!menu) return;
  menu.innerHTML = cloudMenuEntries(kind, itemId).map((entry) => (entry
    ? `<button type="button" class="sound-context-item" data-cloud-menu-action="${escapeAttr(entry.action)}">${escapeHtml(entry.label)}</button>`
    : '<div class="sound-context-divider"></div>')).join('');
}

function viewport() {
  const win = globalThis.window;
  const root = globalThis.document?.documentElement;
  return { width: win?.innerWidth || root?.clientWidth || 0, height: win?.innerHeight || root?.clientHeight || 0 };
}

export function openCloudContextMenu(kind, itemId, x, y) {
  const menu = dom.soundContextMenu;
  if (!menu) return;
  bindCloudContextMenu();
  Object.assign(contextMenuState, { open: true, menuKind: kind, itemId, categoryId: null, soundIndex: null });
  buildCloudContextMenu(kind, itemId);
  const { width, height } = viewport();
  const { left, top } = clampMenuPosition(x, y, width, height, CLOUD_MENU_BOX);
  menu.style.left = `${left}px`;
  menu.style.top = `${top}px`;
  menu.classList.remove('hidden');
}

const CLOUD_ACTIONS = {
  'toggle-play': (id) => previewCloudItem(id),
  queue(id) {
    queueCloudDownload(id);
    rerenderCloudRoute();
  },
  import: (id) => importCloudItem(id),
  'import-diy'(id) {
    const item = getCloudItemById(id);
    if (!item) return;
    item.targetCategory = 'diy';
    importCloudItem(id);
  },
  'copy-name': (id) => copyTextValue(getCloudItemById(id)?.name ?? '', '已复制云端音效名称。'),
  'copy-source'(id) {
    const item = getCloudItemById(id);
    copyTextValue(item?.src || item?.audioUrl || id, '已复制云端音效来源。');
  },
  'open-download': () => setRoute('download-sounds'),
};

const DOWNLOAD_ACTIONS = {
  'toggle-play': (id) => previewCloudItem(id),
  import(id) {
    importDownloadItem(id);
    rerenderCloudRoute();
  },
  'import-diy'(id) {
    const entry = getDownloadItemById(id);
    if (!entry) return;
    entry.targetCategory = 'diy';
    importDownloadItem(id);
    rerenderCloudRoute();
  },
  'copy-name': (id) => copyTextValue(getDownloadItemById(id)?.name ?? '', '已复制下载音效名称。'),
  'copy-source'(id) {
    const entry = getDownloadItemById(id);
    copyTextValue(entry?.src || entry?.audioUrl || entry?.sourceCloudId || id, '已复制下载音效来源。');
  },
  'open-cloud': () => setRoute('cloud-sounds'),
  remove: (id) => removeDownloadItem(id),
};

export function runCloudMenuAction(action) {
  const { menuKind, itemId } = contextMenuState;
  hideSoundContextMenu();
  const table = menuKind === 'download' ? DOWNLOAD_ACTIONS : CLOUD_ACTIONS;
  const run = table[action];
  if (!run || !Object.hasOwn(table, action)) return false;
  run(itemId);
  return true;
}

function onMenuClick(event) {
  if (contextMenuState.menuKind !== 'cloud' && contextMenuState.menuKind !== 'download') return;
  const entry = elementFromEventTarget(event.target)?.closest('[data-cloud-menu-action]');
  if (!entry) return;
  event.stopPropagation();
  runCloudMenuAction(entry.getAttribute('data-cloud-menu-action'));
}

let bound = false;

export function bindCloudContextMenu() {
  if (bound || !dom.soundContextMenu) return;
  bound = true;
  dom.soundContextMenu.addEventListener('click', onMenuClick);
}
