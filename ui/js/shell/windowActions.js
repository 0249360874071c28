// Window buttons and the always-on-top pin.
import { state } from './state.js';
import { pageHooks, scheduleAppStoreSave } from './pageHooks.js';
import { getCurrentWindow, invokeNative } from './bridge.js';
import { renderControls } from './controls.js';
import { showCloseConfirm } from './dialogs.js';
import { closeWindowAfterSave } from './closeWindow.js';

export async function handleWindowAction(action) {
  const appWindow = getCurrentWindow();
  if (!appWindow) return;
  try {
    if (action === 'toggleMaximize') await appWindow.toggleMaximize();
    else if (action === 'minimize') await appWindow.minimize();
    else if (action === 'close') showCloseConfirm(() => closeWindowAfterSave());
  } catch (error) {
    console.error(`window action failed: ${action}`, error);
  }
}

// The page state is set first; a failing native pin is only logged.
export async function setPinned(next) {
  state.pinned = Boolean(next);
  scheduleAppStoreSave();
  renderControls();
  if (state.route === 'settings') pageHooks.renderSettingsPage();
  try {
    await invokeNative('set_always_on_top', { value: state.pinned });
  } catch (error) {
    console.error('set_always_on_top failed', error);
  }
}
