// Live progress of a download in the cloud table and the popover, without a
// full re-render.
import { dom } from '../shell/dom.js';
import { escapeAttr } from '../shell/escape.js';
import { updateDownloadPopover } from './downloadPopover.js';

function findDownloadButton(cloudId) {
  const root = dom.cloudWrap;
  if (!root || typeof root.querySelector !== 'function') return null;
  return root.querySelector(`button[data-cloud-action="download"][data-cloud-id="${escapeAttr(cloudId)}"]`);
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
    if (entry.downloadStatus === 'downloading') {
      button.style.setProperty('--download-progress', `${entry.downloadProgress}%`);
      button.classList.add('downloading');
      button.textContent = `${entry.downloadProgress}%`;
      button.disabled = true;
    } else if (entry.downloadStatus === 'completed') {
      markCompleted(button, entry.sourceCloudId);
    } else if (entry.downloadStatus === 'failed') {
      clearProgress(button);
      button.textContent = '重试';
      button.disabled = false;
    }
  }
  updateDownloadPopover();
}
