// Handlers of the cloud page, bound once on its region: the page is redrawn
// often, so every control is found by its data attribute at event time.
import { scheduleAppStoreSave } from '../shell/pageHooks.js';
import { setCloudStatus } from './cloudStatus.js';
import { cloudState, getCloudItemById } from './cloudState.js';
import { queueCloudDownload } from './downloadQueue.js';
import { copyCloudItem } from './cloudCopy.js';
import { getVisibleCloudItems } from './visibleItems.js';
import {
  previewCloudItem, toggleCloudPlayer, stepCloudPlayer, seekCloudPlayer, setCloudPreviewVolume,
} from './cloudPlayer.js';
import { renderCloudPage, renderCloudPagePreservingTableScroll, debounceRenderCloudPage } from './cloudPage.js';

const bound = new WeakSet();

function openSetModal(cloudId) {
  cloudState.showSetModal = true;
  cloudState.setModalTargetId = cloudId;
  renderCloudPagePreservingTableScroll();
}

const ACTIONS = {
  download(id) {
    if (!getCloudItemById(id)) return;
    queueCloudDownload(id);
    renderCloudPagePreservingTableScroll();
  },
  play: (id) => previewCloudItem(id),
  set: (id) => openSetModal(id),
  'batch-set': () => openSetModal(null),
  'copy-url': (id) => copyCloudItem(id),
  'prev-page'() {
    cloudState.page = Math.max(1, cloudState.page - 1);
    renderCloudPage();
  },
  'next-page'() {
    cloudState.page += 1;
    renderCloudPage();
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
  'open-manage'() {
    cloudState.showManageModal = true;
    cloudState.showDownloadPopover = false;
    cloudState.selectedIds = [];
    renderCloudPagePreservingTableScroll();
  },
  'player-toggle': () => toggleCloudPlayer(),
  'player-prev': () => stepCloudPlayer(-1),
  'player-next': () => stepCloudPlayer(1),
};

function selectCategory(categoryId) {
  cloudState.activeCategory = categoryId;
  cloudState.filterTag = 'all';
  cloudState.page = 1;
  scheduleAppStoreSave();
  renderCloudPage();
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
  const progress = target.closest('[data-cloud-player-progress]');
  if (progress) {
    const box = progress.getBoundingClientRect();
    if (box.width > 0) seekCloudPlayer((event.clientX - box.left) / box.width);
    return;
  }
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
  else if (target.hasAttribute('data-cloud-downloaded-only')) {
    cloudState.showDownloadedOnly = Boolean(target.checked);
    cloudState.page = 1;
    renderCloudPage();
  } else if (target.hasAttribute('data-cloud-volume')) setCloudPreviewVolume(target.value);
}

function onInput(event) {
  const target = event.target;
  if (!target || typeof target.hasAttribute !== 'function') return;
  if (target.hasAttribute('data-cloud-search')) {
    cloudState.searchQuery = target.value;
    debounceRenderCloudPage();
  } else if (target.hasAttribute('data-cloud-volume')) setCloudPreviewVolume(target.value);
}

export function bindCloudPageEvents(root) {
  if (bound.has(root)) return;
  bound.add(root);
  root.addEventListener('click', onClick);
  root.addEventListener('change', onChange);
  root.addEventListener('input', onInput);
}
