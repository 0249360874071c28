// Entry of the hotkeys: shortcut texts, the three modes, captures in the
// editor and on the settings page, dispatch of key presses and system-wide
// presses, and the synchronisation with the native registry.
//
// The editor binds its capture buttons to toggleShortcutCapture and
// clearShortcutValue, the settings page draws renderAppShortcutSection into
// the section "notice", and the store calls scheduleGlobalShortcutSync on
// every save request; all through the page hooks.
import { installPageHooks } from '../shell/pageHooks.js';
import { addBodyClickRoute } from '../shell/bodyClicks.js';
import { buildDefaultAppShortcuts, ensureAppShortcutDefaults } from './appShortcutItems.js';
import { cycleShortcutMode } from './modes.js';
import { scheduleGlobalShortcutSync } from './globalSync.js';
import { bindGlobalShortcutEvents } from './globalEvents.js';
import { bindHotkeyKeyListeners } from './keyboard.js';
import { clearSettingsShortcutValue, toggleAppShortcutCapture } from './settingsCapture.js';

export async function startHotkeys() {
  bindHotkeyKeyListeners();
  await bindGlobalShortcutEvents();
}

ensureAppShortcutDefaults();

installPageHooks('hotkeys', {
  scheduleGlobalShortcutSync,
  buildDefaultAppShortcuts,
});

addBodyClickRoute(2, '#header-shortcut-btn', () => cycleShortcutMode());

// Ahead of the settings page's general action handler (rank 11).
const appShortcutButton = (action) => `[data-settings-action="${action}"][data-app-shortcut-id]`;
addBodyClickRoute(10.5, appShortcutButton('capture-app-shortcut'), (element) => {
  toggleAppShortcutCapture(element.getAttribute('data-app-shortcut-id'));
});
addBodyClickRoute(10.5, appShortcutButton('clear-app-shortcut'), (element) => {
  clearSettingsShortcutValue(element.getAttribute('data-app-shortcut-id'));
});

export * from '../shell/shortcutText.js';
export * from './appShortcutItems.js';
export * from './conflicts.js';
export * from './modes.js';
export * from './dispatch.js';
export * from './appActions.js';
export * from './globalSync.js';
export * from './globalEvents.js';
export * from './editorCapture.js';
export * from './settingsCapture.js';
export * from './settingsSection.js';
export { shortcutRuntime, shortcutCaptureState, settingsShortcutState, GLOBAL_SHORTCUT_EVENT } from './runtime.js';
