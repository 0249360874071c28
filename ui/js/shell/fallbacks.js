// Controller behaviour used until the hotkey and playback modules take it
// over through their page hooks.
import { state } from './state.js';
import { scheduleAppStoreSave } from './pageHooks.js';
import { renderHeader } from './header.js';
import { renderControls } from './controls.js';

const NEXT_SHORTCUT_MODE = { none: 'part', part: 'global', global: 'none' };

// none -> part -> global -> none
export function cycleShortcutModeFallback() {
  const next = NEXT_SHORTCUT_MODE[state.shortcutType] || 'none';
  state.shortcutType = next;
  if (next !== 'none') state.shortcutRestoreType = next;
  state.shortcutMasterEnabled = next !== 'none';
  scheduleAppStoreSave();
  renderHeader();
  renderControls();
}

export function setMasterVolumeFallback(value) {
  const number = Number(value);
  state.volume = Number.isFinite(number) ? Math.min(100, Math.max(0, Math.round(number))) : 50;
  scheduleAppStoreSave();
  renderControls();
}
