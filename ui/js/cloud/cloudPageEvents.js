// Handlers of the cloud page, bound once on its region: the page is redrawn
// often, so every control is found by its data attribute at event time.
import { scheduleAppStoreSave } from '../shell/pageHooks.js';
import { dom } from '../shell/dom.js';
import { setCloudStatus } from './cloudStatus.js';
import { cloudState, getCloudItemById, findDownloadByCloudId } from './cloudState.js';
import { queueCloudDownload, cancelDownload } from './downloadQueue.js';
import { copyCloudItem } from './cloudCopy.js';
import { getVisibleCloudItems } from './visibleItems.js';
import { previewCloudItem } from './cloudPlayer.js';
import { handleCloudPlayerClick, handleCloudPlayerValue } from './cloudPlayerEvents.js';
import { openSetModal, closeSetModal, confirmSetModal, syncCloudSetModal } from './setModal.js';
import {
  redrawManageModal, openManageModal, closeManageModal, toggleManageSelection, toggleManageSelectAll,
  stepManagePage, previewManageRow, setFromManageRow,
} from './manageActions.js';
import { deleteManageRow, deleteSelectedManageRows } from './manageDelete.js';
import { openCloudContextMenu } from './cloudContextMenu.js';
import { bindRegionOnce } from './regionEvents.js';
import { drawCloudPage, renderCloudPagePreservingTableScroll, debounceRenderCloudPage } from './cloudPageView.js';

function firstSelectedLibraryId() {
  const first = cloudState.selectedIds[0];
  return first && getCloudItemById(first) ? first : null;
}

function selectedSetCategory() {
  return dom.cloudWrap?.querySelector('[data-cloud-set-category]')?.value || 'diy';
}

function afterSetConfirmed() {
  syncCloudSetModal();
  if (!(cloudState.showManageModal && redrawManageModal())) renderCloudPagePreservingTableScroll();
}

function withRedraw(run) {
  return (id) => {
    run(id);
    renderCloudPagePreservingTableScroll();
  };
}

const ACTIONS = {
  download(id) {
    if (!getCloudItemById(id)) return;
    queueCloudDownload(id);
    renderCloudPagePreservingTableScroll();
  },
  'cancel-download'(id) {
    const entry = findDownloadByCloudId(id);
    if (entry) cancelDownload(entry);
  },
  play: (id) => previewCloudItem(id),
  set: (id) => openSetModal(id),
  'batch-set': () => openSetModal(firstSelectedLibraryId()),
  'set-close': () => closeSetModal(),
  'set-confirm': () => confirmSetModal(selectedSetCategory(), { onRedraw: afterSetConfirmed }),
  'copy-url': (id) => copyCloudItem(id),
  'prev-page'() {
    cloudState.page = Math.max(1, cloudState.page - 1);
    drawCloudPage();
  },
  'next-page'() {
    cloudState.page += 1;
    drawCloudPage();
  },
  'toggle-popover'() {
    cloudState.showDownloadPopover = !cloudState.showDownloadPopover;
    renderCloudPagePreservingTableScroll();
  },
  'close-popover'() {
    cloudState.showDownloadPopover = false;
    renderCloudPagePreservingTableScroll();
  },
  'clear-downloads'() {
    cloudState.downloads = [];
    cloudState.selectedIds = [];
    setCloudStatus('已清空下载列表。');
    scheduleAppStoreSave();
    renderCloudPagePreservingTableScroll();
  },
  'open-manage': withRedraw(openManageModal),
  'close-manage': withRedraw(closeManageModal),
  'manage-select-page': withRedraw(toggleManageSelectAll),
  'manage-prev': withRedraw(() => stepManagePage(-1)),
  'manage-next': withRedraw(() => stepManagePage(1)),
  'manage-play': (id) => previewManageRow(id),
  'manage-set': (id) => setFromManageRow(id),
  'manage-delete': (id) => deleteManageRow(id),
  'manage-delete-selected': () => deleteSelectedManageRows(),
};

// A click on an overlay itself (outside its box) closes that modal; the
// management modal only while no set modal stands above it.
function closeByOverlay(target) {
  if (target.hasAttribute('data-cloud-set-overlay')) {
    closeSetModal();
    return true;
  }
  if (target.hasAttribute('data-cloud-manage-overlay') && !cloudState.showSetModal) {
    closeManageModal();
    renderCloudPagePreservingTableScroll();
    return true;
  }
  return false;
}

function selectCategory(categoryId) {
  cloudState.activeCategory = categoryId;
  cloudState.filterTag = 'all';
  cloudState.page = 1;
  scheduleAppStoreSave();
  drawCloudPage();
}

function toggleSelection(id) {
  if (!getCloudItemById(id) || !cloudState.downloadedIds.has(id)) return;
  const at = cloudState.selectedIds.indexOf(id);
  if (at >= 0) cloudState.selectedIds.splice(at, 1);
  else cloudState.selectedIds.push(id);
  renderCloudPagePreservingTableScroll();
}

// Works on the downloaded items of every page, not only the one shown.
function toggleSelectAll() {
  const ids = getVisibleCloudItems().filter((item) => cloudState.downloadedIds.has(item.id)).map((item) => item.id);
  const all = ids.length > 0 && ids.every((id) => cloudState.selectedIds.includes(id));
  if (all) cloudState.selectedIds = cloudState.selectedIds.filter((id) => !ids.includes(id));
  else for (const id of ids) if (!cloudState.selectedIds.includes(id)) cloudState.selectedIds.push(id);
  renderCloudPagePreservingTableScroll();
}

function onClick(event) {
  const target = event.target;
  if (!target || typeof target.closest !== 'function') return;
  if (closeByOverlay(target) || handleCloudPlayerClick(target, event)) return;
  const category = target.closest('[data-cloud-category]');
  if (category) {
    selectCategory(category.getAttribute('data-cloud-category'));
    return;
  }
  const button = target.closest('[data-cloud-action]');
  if (!button || button.disabled) return;
  const action = ACTIONS[button.getAttribute('data-cloud-action')];
  if (action) action(button.getAttribute('data-cloud-id') ?? '');
}

function onChange(event) {
  const target = event.target;
  if (!target || typeof target.hasAttribute !== 'function') return;
  if (target.hasAttribute('data-cloud-select')) toggleSelection(target.getAttribute('data-cloud-select'));
  else if (target.hasAttribute('data-cloud-select-all')) toggleSelectAll();
  else if (target.hasAttribute('data-cloud-manage-select')) {
    toggleManageSelection(target.getAttribute('data-cloud-manage-select'));
    renderCloudPagePreservingTableScroll();
  }
  else if (target.hasAttribute('data-cloud-downloaded-only')) {
    cloudState.showDownloadedOnly = Boolean(target.checked);
    cloudState.page = 1;
    drawCloudPage();
  } else handleCloudPlayerValue(target);
}

function onInput(event) {
  const target = event.target;
  if (!target || typeof target.hasAttribute !== 'function') return;
  if (target.hasAttribute('data-cloud-search')) {
    cloudState.searchQuery = target.value;
    debounceRenderCloudPage();
  } else handleCloudPlayerValue(target);
}

// A right-click on a table row opens the cloud menu for the id of the row's
// first action button.
function onContextMenu(event) {
  const row = event.target?.closest?.('[data-cloud-row]');
  if (!row) return;
  const id = row.querySelector('[data-cloud-action][data-cloud-id]')?.getAttribute('data-cloud-id');
  if (!id) return;
  event.preventDefault();
  openCloudContextMenu('cloud', id, event.clientX, event.clientY);
}

export function bindCloudPageEvents(root) {
  bindRegionOnce(root, { click: onClick, change: onChange, input: onInput, contextmenu: onContextMenu });
}
