// Debounced saving of the whole store: one write 600 ms after the last
// request, at most one write in flight, none when the text did not change.
import { STORE_SAVE_DEBOUNCE_MS } from '../shell/constants.js';
import { hasNativeInvoke, invokeNative } from '../shell/bridge.js';
import { pageHooks } from '../shell/pageHooks.js';
import { storeRuntime } from './storeRuntime.js';
import { collectStoreSnapshot } from './snapshotCollect.js';
import { warnSavingBlocked } from './loadFailureNotice.js';

let saveInFlight = null;

function savingEnabled() {
  return storeRuntime.ready && !storeRuntime.hydrating && hasNativeInvoke();
}

export function cancelSaveTimer() {
  if (storeRuntime.saveTimer) clearTimeout(storeRuntime.saveTimer);
  storeRuntime.saveTimer = 0;
}

export function scheduleAppStoreSave() {
  if (!savingEnabled()) return;
  pageHooks.scheduleGlobalShortcutSync();
  if (storeRuntime.saveBlocked) {
    warnSavingBlocked();
    return;
  }
  cancelSaveTimer();
  storeRuntime.saveTimer = setTimeout(() => {
    storeRuntime.saveTimer = 0;
    saveAppStoreNow();
  }, STORE_SAVE_DEBOUNCE_MS);
}

async function writeSnapshot(snapshot, text) {
  try {
    await invokeNative('save_app_store', { request: { snapshot } });
    storeRuntime.lastSavedSnapshot = text;
  } catch (error) {
    console.error('save_app_store failed', error);
  } finally {
    storeRuntime.saving = false;
    saveInFlight = null;
    if (storeRuntime.saveRequested) {
      storeRuntime.saveRequested = false;
      scheduleAppStoreSave();
    }
  }
}

export async function saveAppStoreNow() {
  if (!savingEnabled() || storeRuntime.saveBlocked) return;
  if (storeRuntime.saving) {
    storeRuntime.saveRequested = true;
    return;
  }
  let snapshot;
  let text;
  try {
    snapshot = collectStoreSnapshot();
    text = JSON.stringify(snapshot);
  } catch (error) {
    console.error('save_app_store failed: snapshot could not be collected', error);
    return;
  }
  if (text === storeRuntime.lastSavedSnapshot) return;
  storeRuntime.saving = true;
  saveInFlight = writeSnapshot(snapshot, text);
  await saveInFlight;
}

// Writes a save that still waits for its debounce (or a change made while a
// save was in flight) now; used before the window closes.
export async function flushPendingSave() {
  cancelSaveTimer();
  while (saveInFlight) {
    await saveInFlight;
    cancelSaveTimer();
  }
  storeRuntime.saveRequested = false;
  await saveAppStoreNow();
}
