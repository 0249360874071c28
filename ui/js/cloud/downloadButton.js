// Live progress of a download in the cloud table and the popover, without a
// full re-render.
import { dom } from '../shell/dom.js';
import { updateDownloadPopover } from './downloadPopover.js';

// Compared as attribute values, not through a selector: an id may hold
// quotes or backslashes.
function findDownloadButton(cloudId) {
  const root = dom.cloudWrap;
  if (!root || typeof root.querySelectorAll !== 'function') return null;
  for (const button of root.querySelectorAll('button[data-cloud-action="download"][data-cloud-id]')) {
    if (button.getAttribute('data-cloud-id') === cloudId) return button;
  }
  return null;
}

// Text and look of a not yet downloaded item's button, as the entry stands.
export function downloadButtonState(entry) {
  if (entry?.downloadStatus === 'downloading') {
    const progress = Number(entry.downloadProgress) || 0;
    return { label: `${progress}%`, progress, disabled: true };
  }
  if (entry?.downloadStatus === 'failed') return { label: '重试', progress: null, disabled: false };
  return { label: '下载', progress: null, disabled: false };
}

function clearProgress(button) {
  button.style.removeProperty('--download-progress');
  button.classList.remove('downloading');
}

function actionButton(doc, action, label, title, cloudId) {
  const button = doc.createElement('button');
  button.type = 'button';
  button.className = 'cloud-action-btn';
  button.setAttribute('data-cloud-action', action);
  button.setAttribute('data-cloud-id', cloudId);
  button.title = title;
  button.textContent = label;
  return button;
}

function markCompleted(button, cloudId) {
  clearProgress(button);
  button.textContent = '已下载';
  button.classList.add('downloaded');
  button.disabled = false;
  button.setAttribute('data-cloud-action', 'play');
  const row = button.closest('tr');
  if (row) {
    row.classList.remove('not-downloaded');
    const checkbox = row.querySelector('input[type="checkbox"]');
    if (checkbox) checkbox.disabled = false;
  }
  const cell = button.parentElement;
  if (!cell) return;
  const doc = button.ownerDocument;
  let copy = cell.querySelector('[data-cloud-action="copy-url"]');
  if (!copy) {
    copy = actionButton(doc, 'copy-url', '复制', '复制', cloudId);
    cell.insertBefore(copy, button);
  }
  if (!cell.querySelector('[data-cloud-action="set"]')) {
    cell.insertBefore(actionButton(doc, 'set', '设置', '设置到音效菜单', cloudId), copy);
  }
}

export function updateDownloadUI(entry) {
  const button = findDownloadButton(entry.sourceCloudId);
  if (button) {
    if (entry.downloadStatus === 'completed') {
      markCompleted(button, entry.sourceCloudId);
    } else if (entry.downloadStatus === 'downloading' || entry.downloadStatus === 'failed') {
      const look = downloadButtonState(entry);
      clearProgress(button);
      if (look.progress !== null) {
        button.style.setProperty('--download-progress', `${look.progress}%`);
        button.classList.add('downloading');
      }
      button.textContent = look.label;
      button.disabled = look.disabled;
    }
  }
  updateDownloadPopover();
}
