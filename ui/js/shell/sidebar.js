// The sidebar: six page entries and the settings box at the bottom.
import { state } from './state.js';
import { dom } from './dom.js';
import { uiText } from './uiText.js';
import { sidebarMenus } from './tables.js';
import { escapeAttr, escapeHtml } from './escape.js';
import { pageIconUrl } from './icons.js';

function isEntrySelected(entryId) {
  if (entryId === state.route) return true;
  return entryId === 'cloud-sounds' && state.route === 'download-sounds';
}

// White icons on the dark theme and on the selected (accent) box.
export function sidebarIconName(iconBase, selected) {
  return selected || state.theme === 'theme3' ? `${iconBase}_白.png` : `${iconBase}.png`;
}

export function settingsIconName(selected) {
  return selected || state.theme === 'theme3' ? '设置_白.png' : '设置_黑.png';
}

function entryMarkup(entry) {
  const selected = isEntrySelected(entry.id);
  return `<div class="menu${selected ? ' menu-selected' : ''}" data-route="${escapeAttr(entry.id)}">`
    + `<div class="${selected ? 'bg-box-selected' : 'bg-box'}">`
    + `<img class="sidebar-icon" src="${escapeAttr(pageIconUrl(sidebarIconName(entry.iconBase, selected)))}" alt="" draggable="false">`
    + `</div><div class="name">${escapeHtml(entry.title)}</div></div>`;
}

export function renderSidebar() {
  if (dom.sidebarTop) dom.sidebarTop.innerHTML = sidebarMenus.map(entryMarkup).join('');
  if (dom.sidebarSetting) {
    const selected = state.route === 'settings';
    dom.sidebarSetting.innerHTML = `<div class="sidebar-setting-box ${selected ? 'bg-box-selected' : 'bg-box'}" data-route="settings" title="${escapeAttr(uiText.settings)}">`
      + `<img class="sidebar-setting-logo" src="${escapeAttr(pageIconUrl(settingsIconName(selected)))}" alt="" draggable="false"></div>`;
  }
}
