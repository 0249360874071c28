// The three hotkey modes: "none" (off), "part" (while the window has the
// focus) and "global" (everywhere, through the native registry).
import { state } from '../shell/state.js';
import { dom } from '../shell/dom.js';
import { scheduleAppStoreSave } from '../shell/pageHooks.js';
import { renderHeader } from '../shell/header.js';
import { renderControls } from '../shell/controls.js';
import { renderCurrentPage } from '../shell/routing.js';
import { scheduleGlobalShortcutSync } from './globalSync.js';
import { syncEditorShortcutModePill } from '../editor/meta.js';

const MODES = new Set(['none', 'part', 'global']);
const NEXT_MODE = { none: 'part', part: 'global', global: 'none' };
// Pages that show shortcuts or the mode.
const ROUTES_SHOWING_MODE = new Set(['bg-music', 'my-sounds', 'settings', 'user-center']);

export function normalizeShortcutMode(mode) {
  return MODES.has(mode) ? mode : 'none';
}

// A hotkey change is saved, and reaches the native registry even while saving
// is still off (the save request alone would not schedule the sync then).
export function persistHotkeyChange() {
  scheduleAppStoreSave();
  scheduleGlobalShortcutSync();
}

export function setShortcutMode(mode) {
  const next = normalizeShortcutMode(mode);
  if (next !== 'none') state.shortcutRestoreType = next;
  state.shortcutType = next;
  state.shortcutMasterEnabled = next !== 'none';
  persistHotkeyChange();
  renderHeader();
  renderControls();
  syncEditorShortcutModePill();
  if (ROUTES_SHOWING_MODE.has(state.route)) renderCurrentPage();
}

export function cycleShortcutMode() {
  setShortcutMode(NEXT_MODE[state.shortcutType] || 'none');
}

// The master switch: off, or back on in the mode it was in before.
export function toggleShortcutEnabledState() {
  if (state.shortcutType === 'none') {
    setShortcutMode(state.shortcutRestoreType === 'part' ? 'part' : 'global');
  } else {
    setShortcutMode('none');
  }
}

// The controller's hotkey mode button.
export function bindShortcutModeButton() {
  dom.shortcutModeBtn?.addEventListener('click', () => cycleShortcutMode());
}
