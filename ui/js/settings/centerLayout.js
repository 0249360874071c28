// The shared frame of the settings page and the user centre: a numbered
// section menu and the active section's panel.
import { escapeAttr, escapeHtml } from '../shell/escape.js';

export function renderCenterMenu(title, sections, activeName, sectionAttr) {
  const attr = escapeAttr(sectionAttr);
  const items = sections.map((section, position) => {
    const active = section.id === activeName ? ' active' : '';
    return `<button type="button" class="settings-menu-item${active}" ${attr}="${escapeAttr(section.id)}">`
      + `<span class="settings-menu-index">${position + 1}</span>`
      + `<span class="settings-menu-title">${escapeHtml(section.title)}</span></button>`;
  }).join('');
  return `<div class="settings-page-head"><h3>${escapeHtml(title)}</h3></div>`
    + `<div class="settings-menu-list">${items}</div>`;
}

export function renderCenterPanel(section, content) {
  return '<div class="settings-content">'
    + `<div class="settings-page-head"><h3>${escapeHtml(section.title)}</h3>`
    + `<p>${escapeHtml(section.desc || '')}</p></div>`
    + `${content}</div>`;
}
