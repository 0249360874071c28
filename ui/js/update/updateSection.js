// Content of the settings section "update": the running version, the state
// of the last check and, when one is offered, the new version. Every text
// from the native side is escaped.
import { state } from '../shell/state.js';
import { escapeAttr, escapeHtml } from '../shell/escape.js';
import { formatDateTime } from '../shell/timeFormat.js';
import { parseReleaseDateText } from './releaseDate.js';
import { formatUpdateNotes, getUpdateActionLabel, getUpdateDownloadPercentText, getUpdateStatusTag } from './updateText.js';

function withLineBreaks(text) {
  return escapeHtml(text).replace(/\n/g, '<br>');
}

function statusFootnote() {
  if (state.updateConfigured === false) return '当前版本尚未配置自动更新源。';
  return getUpdateDownloadPercentText() || '点击右侧按钮可手动再次检查。';
}

function offerHighlight() {
  if (!state.updateAvailableVersion) return '';
  return '<div class="settings-update-highlight">'
    + '<div class="settings-update-highlight-label">发现新版本</div>'
    + `<div class="settings-update-version">v${escapeHtml(state.updateAvailableVersion)}</div>`
    + `<div class="settings-update-line">发布时间：${escapeHtml(formatDateTime(parseReleaseDateText(state.updateAvailablePubDate)))}</div>`
    + '<div class="settings-update-notes-title">更新说明</div>'
    + `<div class="settings-update-notes">${withLineBreaks(formatUpdateNotes(state.updateAvailableNotes))}</div>`
    + '</div>';
}

export function renderUpdateSection() {
  const busy = state.updateCheckPending || state.updateInstallPending;
  const tag = getUpdateStatusTag();
  return '<div class="settings-box settings-update-box">'
    + '<div class="settings-update-head"><div>'
    + '<h4 class="settings-box-title">Pellow桌面音效</h4>'
    + '<p class="settings-box-desc">这里会显示当前版本号，并在软件启动时自动检测一次更新。</p></div>'
    + `<button type="button" class="settings-btn primary" data-settings-action="check-app-update"${busy ? ' disabled' : ''}>${escapeHtml(getUpdateActionLabel())}</button>`
    + '</div>'
    + '<div class="settings-card-grid settings-update-grid">'
    + '<div class="settings-card"><div class="settings-card-title">当前版本号</div>'
    + `<div class="settings-update-version">v${escapeHtml(state.version || '--')}</div>`
    + '<div class="settings-card-text">当前运行中的Pellow桌面音效客户端版本。</div></div>'
    + '<div class="settings-card"><div class="settings-card-title">检测状态</div>'
    + `<span class="settings-update-pill ${escapeAttr(tag.tone)}">${escapeHtml(tag.text)}</span>`
    + `<div class="settings-update-status">${escapeHtml(state.updateStatusText || '等待检查更新')}</div>`
    + `<div class="settings-update-line">最近检查时间：${escapeHtml(formatDateTime(state.updateLastCheckedAt))}</div>`
    + `<div class="settings-update-line">${escapeHtml(statusFootnote())}</div></div>`
    + '</div>'
    + offerHighlight()
    + '</div>';
}
