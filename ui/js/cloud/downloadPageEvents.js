// Handlers of the download list page, bound once on its region.
import { pageHooks, scheduleAppStoreSave } from '../shell/pageHooks.js';
import { setRoute } from '../shell/routing.js';
import { elementFromEventTarget } from '../shell/clickTargets.js';
import { cloudState, getDownloadItemById } from './cloudState.js';
import { previewCloudItem, syncCloudCurrent } from './cloudPlayer.js';
import { handleCloudPlayerClick, handleCloudPlayerValue } from './cloudPlayerEvents.js';
import { importDownloadItem, removeDownloadItem } from './categoryImport.js';
import { openCloudContextMenu } from './cloudContextMenu.js';
import { bindRegionOnce } from './regionEvents.js';
import { setCloudStatus } from './cloudStatus.js';

const MENU_GAP_PX = 4;

function redraw() {
  pageHooks.renderDownloadSoundsPage();
}

function clearList() {
  cloudState.downloads = [];
  cloudState.downloadPage = 1;
  syncCloudCurrent(null, false);
  setCloudStatus('下载音效列表已清空。');
  scheduleAppStoreSave();
  redraw();
}

function movePage(step) {
  cloudState.downloadPage = Math.max(1, cloudState.downloadPage + step);
  redraw();
}

// The "..." button opens the menu at its bottom left corner.
function openMoreMenu(button, id) {
  const box = button.getBoundingClientRect();
  openCloudContextMenu('download', id, box.left, box.bottom + MENU_GAP_PX);
}

const ACTIONS = {
  'open-cloud': () => setRoute('cloud-sounds'),
  clear: () => clearList(),
  play: (id) => previewCloudItem(id),
  import(id) {
    if (importDownloadItem(id)) redraw();
  },
  remove: (id) => removeDownloadItem(id),
  more: (id, button) => openMoreMenu(button, id),
  'prev-page': () => movePage(-1),
  'next-page': () => movePage(1),
};

function choose(field, value) {
  cloudState[field] = value;
  cloudState.downloadPage = 1;
  scheduleAppStoreSave();
  redraw();
}

function onClick(event) {
  const target = elementFromEventTarget(event.target);
  if (!target || handleCloudPlayerClick(target, event)) return;
  const filter = target.closest('[data-download-filter]');
  if (filter) {
    choose('downloadFilter', filter.getAttribute('data-download-filter'));
    return;
  }
  const sort = target.closest('[data-download-sort]');
  if (sort) {
    choose('downloadSort', sort.getAttribute('data-download-sort'));
    return;
  }
  const button = target.closest('[data-download-action]');
  if (!button || button.disabled) return;
  const action = ACTIONS[button.getAttribute('data-download-action')];
  if (action) action(button.getAttribute('data-download-id') ?? '', button);
}

function onChange(event) {
  const target = elementFromEventTarget(event.target);
  if (!target) return;
  if (target.hasAttribute('data-download-target')) {
    const entry = getDownloadItemById(target.getAttribute('data-download-target'));
    if (!entry) return;
    entry.targetCategory = target.value;
    scheduleAppStoreSave();
    return;
  }
  handleCloudPlayerValue(target);
}

function onInput(event) {
  const target = elementFromEventTarget(event.target);
  if (target) handleCloudPlayerValue(target);
}

function onContextMenu(event) {
  const row = elementFromEventTarget(event.target)?.closest('[data-download-row]');
  if (!row) return;
  event.preventDefault();
  openCloudContextMenu('download', row.getAttribute('data-download-row'), event.clientX, event.clientY);
}

export function bindDownloadPageEvents(root) {
  bindRegionOnce(root, { click: onClick, change: onChange, input: onInput, contextmenu: onContextMenu });
}
