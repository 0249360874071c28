// The "下载列表" popover of the cloud page: the newest ten downloads.
import { dom } from '../shell/dom.js';
import { escapeHtml, escapeAttr } from '../shell/escape.js';
import { cloudState } from './cloudState.js';
import { isDownloadRunning, downloadFailureText } from './downloadRuns.js';

const POPOVER_LIMIT = 10;

function statusText(entry) {
  if (entry.downloadStatus === 'downloading') return `下载中 ${entry.downloadProgress}%`;
  if (entry.downloadStatus === 'completed') return '已完成';
  if (entry.downloadStatus === 'failed') {
    const reason = downloadFailureText(entry);
    return reason ? `失败：${reason}` : '失败';
  }
  return '等待中';
}

function entryMarkup(entry) {
  const id = escapeAttr(entry.sourceCloudId);
  const disabled = entry.downloadStatus === 'completed' ? '' : ' disabled';
  const cancel = isDownloadRunning(entry)
    ? `<button type="button" class="cloud-popover-cancel" data-cloud-action="cancel-download" data-cloud-id="${id}">取消下载</button>`
    : '';
  const bar = entry.downloadStatus === 'downloading'
    ? `<div class="cloud-popover-progress"><span style="width:${Number(entry.downloadProgress) || 0}%"></span></div>`
    : '';
  return `<div class="cloud-popover-item">
    <div class="cloud-popover-name">${escapeHtml(entry.name)}</div>
    <div class="cloud-popover-status${entry.downloadStatus === 'failed' ? ' failed' : ''}">${escapeHtml(statusText(entry))}</div>${bar}
    <div class="cloud-popover-actions">
      <button type="button" data-cloud-action="play" data-cloud-id="${id}"${disabled}>试听</button>
      <button type="button" data-cloud-action="set" data-cloud-id="${id}"${disabled}>设置</button>${cancel}
    </div>
  </div>`;
}

function bodyMarkup(emptyText) {
  if (!cloudState.downloads.length) return `<div class="cloud-popover-empty">${emptyText}</div>`;
  return cloudState.downloads.slice(0, POPOVER_LIMIT).map(entryMarkup).join('');
}

export function renderDownloadPopover() {
  if (!cloudState.showDownloadPopover) return '';
  const count = cloudState.downloads.length;
  const footer = [
    count ? '<button type="button" data-cloud-action="clear-downloads">清空列表</button>' : '',
    count > POPOVER_LIMIT ? '<button type="button" data-cloud-action="open-manage">查看全部 →</button>' : '',
  ].join('');
  return `<div class="cloud-download-popover" data-cloud-popover>
    <div class="cloud-popover-head"><span>下载列表 (${count})</span>
      <button type="button" data-cloud-action="close-popover">✕</button></div>
    <div class="cloud-popover-body" data-cloud-popover-body>${bodyMarkup('暂无下载音效')}</div>
    <div class="cloud-popover-foot">${footer}</div>
  </div>`;
}

export function updateDownloadPopover() {
  if (!cloudState.showDownloadPopover) return;
  const body = dom.cloudWrap?.querySelector?.('[data-cloud-popover-body]');
  if (body) body.innerHTML = bodyMarkup('暂无下载记录');
}
