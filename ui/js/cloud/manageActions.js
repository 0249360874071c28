// The management modal's selection, paging, preview and set actions.
import { dom } from '../shell/dom.js';
import { cloudAudio } from '../playback/mediaElements.js';
import { cloudState } from './cloudState.js';
import { syncCloudCurrent } from './cloudPlayer.js';
import { buildManageRows, manageRowsPage, manageRowRecord } from './manageRows.js';
import { renderManageModal } from './manageModal.js';
import { openSetModal } from './setModal.js';

// Redraws the open modal in place (the page and an open set modal stay).
export function redrawManageModal() {
  const overlay = dom.cloudWrap?.querySelector?.('[data-cloud-manage-overlay]');
  if (!overlay) return false;
  const markup = renderManageModal();
  if (markup) overlay.outerHTML = markup;
  else overlay.remove();
  return true;
}

export function openManageModal() {
  cloudState.showManageModal = true;
  cloudState.showDownloadPopover = false;
  cloudState.selectedIds = [];
}

export function closeManageModal() {
  cloudState.showManageModal = false;
  cloudState.selectedIds = [];
}

export function toggleManageSelection(rowId) {
  const at = cloudState.selectedIds.indexOf(rowId);
  if (at >= 0) cloudState.selectedIds.splice(at, 1);
  else cloudState.selectedIds.push(rowId);
}

// Every manageable row of every page, or none when all are selected.
export function toggleManageSelectAll() {
  const ids = buildManageRows().map((row) => row.id);
  const all = ids.length > 0 && ids.every((id) => cloudState.selectedIds.includes(id));
  cloudState.selectedIds = all ? [] : ids;
}

export function stepManagePage(step) {
  const { page, pages } = manageRowsPage();
  cloudState.managePage = Math.min(pages, Math.max(1, page + step));
}

export function previewManageRow(rowId) {
  const found = manageRowRecord(rowId);
  if (!found) return;
  if (cloudState.currentId === found.record.id && cloudState.isPlaying) {
    cloudAudio.pause();
    return;
  }
  syncCloudCurrent(found.record, true);
}

export function setFromManageRow(rowId) {
  const found = manageRowRecord(rowId);
  const cloudId = found?.cloudId || String(rowId ?? '').replace(/^usage-/, '');
  openSetModal(cloudId);
}
