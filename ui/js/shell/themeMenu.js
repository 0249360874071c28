// The header's theme menu.
import { dom } from './dom.js';
import { state } from './state.js';
import { scheduleAppStoreSave } from './pageHooks.js';
import { applyThemeAttribute } from './themes.js';
import { renderMain } from './routing.js';
import { elementFromEventTarget, isEditorControl } from './clickTargets.js';

export function setTheme(themeId) {
  state.theme = themeId;
  applyThemeAttribute(themeId);
  scheduleAppStoreSave();
  renderMain();
}

export function closeThemeMenu() {
  dom.themeDropdown?.classList.add('hidden');
}

export function toggleThemeMenu() {
  dom.themeDropdown?.classList.toggle('hidden');
}

export function bindThemeMenuEvents(doc = globalThis.document) {
  dom.themePickerBtn?.addEventListener('click', (event) => {
    event.stopPropagation();
    toggleThemeMenu();
  });
  dom.themeDropdown?.addEventListener('click', (event) => {
    event.stopPropagation();
    const item = elementFromEventTarget(event.target)?.closest('.theme-drop-item');
    if (!item) return;
    setTheme(item.getAttribute('data-theme'));
    closeThemeMenu();
  });
  // Capture phase, so it runs before handlers that stop the click. Clicks in
  // the picker itself are left to the button's toggle.
  doc.addEventListener('click', (event) => {
    const target = elementFromEventTarget(event.target);
    if (target?.closest('.theme-picker') || isEditorControl(target)) return;
    closeThemeMenu();
  }, true);
}
