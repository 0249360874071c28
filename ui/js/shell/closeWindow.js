// Closing the window after the last pending store save has been written, so
// a change made just before closing is not lost.
import { CLOSE_SAVE_WAIT_MS } from './constants.js';
import { getCurrentWindow } from './bridge.js';
import { flushPendingSave } from './pageHooks.js';

function waitAtMost(promise, ms) {
  let timer = 0;
  const timeout = new Promise((resolve) => {
    timer = setTimeout(resolve, ms);
  });
  return Promise.race([promise, timeout]).finally(() => clearTimeout(timer));
}

export async function closeWindowAfterSave() {
  try {
    await waitAtMost(Promise.resolve().then(() => flushPendingSave()), CLOSE_SAVE_WAIT_MS);
  } catch (error) {
    console.error('flush pending save failed', error);
  }
  const appWindow = getCurrentWindow();
  if (!appWindow || typeof appWindow.close !== 'function') return;
  try {
    await appWindow.close();
  } catch (error) {
    console.error('window action failed: close', error);
  }
}

// Closing through the window system (a window-manager key or menu) also writes
// the pending save before the window goes.
export function bindWindowCloseRequests() {
  const appWindow = getCurrentWindow();
  if (!appWindow || typeof appWindow.onCloseRequested !== 'function') return;
  appWindow.onCloseRequested(() => closeWindowAfterSave());
}
