// Recording the hotkeys of the application actions in the settings
// section "notice".
import { state, settingsState } from '../shell/state.js';
import { pageHooks } from '../shell/pageHooks.js';
import { normalizeShortcutKey } from '../shell/shortcutText.js';
import { getAppShortcutLabel, getAppShortcutMeta, setAppShortcutBinding } from './appShortcutItems.js';
import { askToRelease, conflictQuestion, findAnyShortcutConflict, releaseShortcutConflict } from './conflicts.js';
import { persistHotkeyChange } from './modes.js';
import { consumeKeyEvent, isSettingsCaptureLive, settingsShortcutState, SHORTCUT_SETTINGS_SECTION } from './runtime.js';

export { SHORTCUT_SETTINGS_SECTION };

function sectionShown() {
  return state.route === 'settings' && settingsState.activeName === SHORTCUT_SETTINGS_SECTION;
}

function rerenderSectionWhenShown() {
  if (sectionShown()) pageHooks.renderSettingsPage();
}

export function setSettingsShortcutCaptureAction(actionId, message = undefined) {
  const id = getAppShortcutMeta(actionId) ? actionId : null;
  settingsShortcutState.actionId = id;
  if (typeof message === 'string') settingsShortcutState.message = message;
  else settingsShortcutState.message = id ? `正在录制「${getAppShortcutLabel(id)}」，按下组合键即可，Esc 取消，Backspace 清空。` : '';
  rerenderSectionWhenShown();
}

export function clearSettingsShortcutValue(actionId, persist = true) {
  if (!getAppShortcutMeta(actionId)) return;
  setAppShortcutBinding(actionId, '');
  if (settingsShortcutState.actionId === actionId) settingsShortcutState.actionId = null;
  settingsShortcutState.message = '';
  if (persist !== false) persistHotkeyChange();
  rerenderSectionWhenShown();
}

// The row's "设置快捷键" button: starts recording, or stops when that action
// is the one recording.
export function toggleAppShortcutCapture(actionId) {
  if (!getAppShortcutMeta(actionId)) return;
  setSettingsShortcutCaptureAction(settingsShortcutState.actionId === actionId ? null : actionId);
}

export function handleSettingsShortcutCapture(event) {
  if (!isSettingsCaptureLive()) return;
  const actionId = settingsShortcutState.actionId;
  consumeKeyEvent(event);
  const title = getAppShortcutLabel(actionId);
  if (event.key === 'Escape') {
    setSettingsShortcutCaptureAction(null, '已取消快捷键录制。');
    return;
  }
  if (event.key === 'Backspace' || event.key === 'Delete') {
    clearSettingsShortcutValue(actionId);
    setSettingsShortcutCaptureAction(null, `已清空「${title}」的快捷键。`);
    return;
  }
  const combination = normalizeShortcutKey(event);
  if (!combination) return;
  const holder = findAnyShortcutConflict(combination, actionId);
  if (holder) {
    if (!askToRelease(conflictQuestion(combination, holder.scope, holder.name))) return;
    releaseShortcutConflict(combination, actionId);
  }
  setAppShortcutBinding(actionId, combination);
  persistHotkeyChange();
  setSettingsShortcutCaptureAction(null, `已设置「${title}」为 ${combination}。`);
}
