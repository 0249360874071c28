// Content of the settings section "notice": the application actions with
// their bindings and the two buttons of each row.
import { escapeAttr, escapeHtml } from '../shell/escape.js';
import { getConfiguredAppShortcutList, MASTER_TOGGLE_ACTION } from './appShortcutItems.js';
import { settingsShortcutState } from './runtime.js';

const MASTER_NOTE = '关闭快捷键后，保留这一项用于恢复。';
const MASTER_TIP = '建议使用组合键';
const MODE_NOTE = '会跟随当前局部 / 全局模式生效。';

function noteFor(id) {
  if (id === MASTER_TOGGLE_ACTION) {
    return `<span class="app-shortcut-note">${MASTER_NOTE}</span><span class="app-shortcut-tip">${MASTER_TIP}</span>`;
  }
  return `<span class="app-shortcut-note">${MODE_NOTE}</span>`;
}

function renderRow(row) {
  const recording = settingsShortcutState.actionId === row.id;
  const id = escapeAttr(row.id);
  const binding = row.shortcut
    ? `<span class="app-shortcut-value">${escapeHtml(row.shortcut)}</span>`
    : '<span class="app-shortcut-value empty">未设置</span>';
  return `<div class="app-shortcut-row${recording ? ' recording' : ''}" data-app-shortcut-row="${id}">`
    + '<div class="app-shortcut-info">'
    + `<div class="app-shortcut-title">${escapeHtml(row.title)}</div>`
    + `<div class="app-shortcut-desc">${escapeHtml(row.desc)}</div>`
    + `<div class="app-shortcut-notes">${noteFor(row.id)}</div>`
    + '</div>'
    + binding
    + '<div class="app-shortcut-actions">'
    + `<button type="button" class="settings-btn${recording ? ' active' : ''}" data-settings-action="capture-app-shortcut" data-app-shortcut-id="${id}">${recording ? '录制中...' : '设置快捷键'}</button>`
    + `<button type="button" class="settings-btn" data-settings-action="clear-app-shortcut" data-app-shortcut-id="${id}"${row.shortcut ? '' : ' disabled'}>清空</button>`
    + '</div></div>';
}

export function renderAppShortcutSection() {
  const message = settingsShortcutState.message
    ? `<div class="app-shortcut-message${settingsShortcutState.actionId ? ' capturing' : ''}">${escapeHtml(settingsShortcutState.message)}</div>`
    : '';
  return `<div class="settings-box app-shortcut-box">${message}`
    + `<div class="app-shortcut-list">${getConfiguredAppShortcutList().map(renderRow).join('')}</div></div>`;
}
