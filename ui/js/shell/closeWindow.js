// Closing the window after the last pending store save has been written, so
// a change made just before closing is not lost.
import { CLOSE_SAVE_WAIT_MS } from './constants.js';
import { getCurrentWindow } from './bridge.js';
import { flushPendingSave } from './pageHooks.js';
import { showUnsavedCloseConfirm } from './dialogs.js';
import { unsavedChangeReason } from '../store/storeSaving.js';

function waitAtMost(promise, ms) {
  let timer = 0;
  const timeout = new Promise((resolve) => {
    timer = setTimeout(resolve, ms);
  });
  return Promise.race([promise, timeout]).finally(() => clearTimeout(timer));
}

async function closeNow() {
  const appWindow = getCurrentWindow();
  if (!appWindow || typeof appWindow.close !== 'function') return;
  try {
    await appWindow.close();
  } catch (error) {
    console.error('window action failed: close', error);
  }
}

// A change that could not be written (a full disk, say) is never lost by a
// close without the user's word: the window stays open until they choose.
export async function closeWindowAfterSave({ askedByWindowSystem = false } = {}) {
  const appWindow = getCurrentWindow();
  if (askedByWindowSystem && typeof appWindow?.keepOpen === 'function') {
    // This page answers the close itself, with its own deadline below.
    await Promise.resolve(appWindow.keepOpen()).catch((error) => console.error('window action failed: keepOpen', error));
  }
  try {
    await waitAtMost(Promise.resolve().then(() => flushPendingSave()), CLOSE_SAVE_WAIT_MS);
  } catch (error) {
    console.error('flush pending save failed', error);
  }
  const reason = unsavedChangeReason();
  if (reason) {
    showUnsavedCloseConfirm(reason, () => closeNow());
    return;
  }
  await closeNow();
}

// Closing through the window system (a window-manager key or menu) also writes
// the pending save before the window goes.
export function bindWindowCloseRequests() {
  const appWindow = getCurrentWindow();
  if (!appWindow || typeof appWindow.onCloseRequested !== 'function') return;
  appWindow.onCloseRequested(() => closeWindowAfterSave({ askedByWindowSystem: true }));
}
