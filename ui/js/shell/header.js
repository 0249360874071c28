// The title bar: hotkey and display-mode buttons, theme menu and pin.
import { state } from './state.js';
import { dom } from './dom.js';
import { uiText } from './uiText.js';
import { themeOptions } from './tables.js';
import { escapeAttr, escapeHtml } from './escape.js';
import { resolveIconAssetUrl } from './icons.js';
import { themeDotColor } from './themes.js';

const SHORTCUT_MODE_LABELS = { none: '快捷键: 关', part: '快捷键: 局部', global: '快捷键: 全局' };

export function shortcutModeLabel(mode) {
  return SHORTCUT_MODE_LABELS[mode] || SHORTCUT_MODE_LABELS.none;
}

function shortcutModeClass(mode) {
  return SHORTCUT_MODE_LABELS[mode] ? `mode-${mode}` : 'mode-none';
}

function displayModeButton() {
  const modeClasses = state.miniMode ? 'mode-mini-active compact' : 'mode-standard';
  const label = state.miniMode ? '标准模式' : '迷你模式';
  const title = state.miniMode ? '切换到标准模式' : '切换到迷你模式';
  return `<button type="button" id="header-display-mode-btn" class="shortcut-settings-btn display-mode-btn ${modeClasses}" title="${escapeAttr(title)}">${escapeHtml(label)}</button>`;
}

function shortcutButton() {
  const classes = ['shortcut-settings-btn', shortcutModeClass(state.shortcutType)];
  if (state.miniMode) classes.push('compact');
  const icon = state.miniMode ? '' : '<span class="shortcut-icon">⌨️</span>';
  return `<button type="button" id="header-shortcut-btn" class="${classes.join(' ')}" title="快捷键设置">${icon}<span class="shortcut-label">${escapeHtml(shortcutModeLabel(state.shortcutType))}</span></button>`;
}

function themeMenuItems() {
  return themeOptions.map((option) => {
    const active = option.id === state.theme ? ' active' : '';
    return `<button type="button" class="theme-drop-item${active}" data-theme="${escapeAttr(option.id)}">`
      + `<span class="theme-dot" style="background:${themeDotColor(option.id)}"></span>`
      + `<span class="theme-drop-title">${escapeHtml(option.title)}</span></button>`;
  }).join('');
}

function renderPin() {
  const label = state.pinned ? '取消置顶' : '置顶';
  if (dom.headPinIcon) {
    dom.headPinIcon.src = resolveIconAssetUrl(state.pinned ? '置顶.png' : '取消置顶.png');
    dom.headPinIcon.alt = label;
  }
  if (dom.headPinBtn) {
    dom.headPinBtn.title = label;
    dom.headPinBtn.classList.toggle('active', state.pinned);
  }
}

export function renderHeader() {
  if (dom.headTitle) dom.headTitle.textContent = uiText.appTitle;
  if (dom.accountBox) dom.accountBox.innerHTML = displayModeButton() + shortcutButton();
  if (dom.themeDropdown) dom.themeDropdown.innerHTML = themeMenuItems();
  renderPin();
}
