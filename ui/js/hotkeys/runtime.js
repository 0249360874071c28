// Transient hotkey state of one page run; nothing here is stored.
import { state, settingsState } from '../shell/state.js';

export const GLOBAL_SHORTCUT_EVENT = 'global-shortcut-triggered';
export const GLOBAL_SHORTCUT_SYNC_DELAY_MS = 120;
export const DUPLICATE_TRIGGER_WINDOW_MS = 120;
export const SHORTCUT_SETTINGS_SECTION = 'notice';

export const shortcutRuntime = {
  syncTimer: null,
  syncing: false,
  syncRequested: false,
  // JSON text of the last list the native side took without failures.
  lastSyncedPayload: '',
  unlisten: null,
  subscribing: false,
  lastTriggerShortcut: '',
  lastTriggerSource: '',
  lastTriggerAt: 0,
};

// Which editor field is recording: null, "part" or "global".
export const shortcutCaptureState = { target: null };

// The application action being recorded on the settings page, and the status
// line of that section.
export const settingsShortcutState = { actionId: null, message: '' };

// Key presses a capture has taken; the hotkey dispatch ignores them even when
// the capture ended on that very press.
const consumedKeyEvents = new WeakSet();

export function consumeKeyEvent(event) {
  event.preventDefault?.();
  if (event && typeof event === 'object') consumedKeyEvents.add(event);
}

export function isKeyEventConsumed(event) {
  return Boolean(event && typeof event === 'object' && consumedKeyEvents.has(event));
}

// A capture runs only while its place is on screen: a recording left behind
// by navigating away must not silence every hotkey until the user comes back.
export function isEditorCaptureLive() {
  return shortcutCaptureState.target !== null && Boolean(state.editorOpen) && state.editorTab === 'shortcut';
}

export function isSettingsCaptureLive() {
  return settingsShortcutState.actionId !== null
    && state.route === 'settings'
    && settingsState.activeName === SHORTCUT_SETTINGS_SECTION;
}

export function isAnyCaptureRunning() {
  return isEditorCaptureLive() || isSettingsCaptureLive();
}

// The high-resolution page clock, else the wall clock.
export function nowMs() {
  const clock = globalThis.performance;
  return clock && typeof clock.now === 'function' ? clock.now() : Date.now();
}
