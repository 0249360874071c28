// Debounced saving of the whole store: one write 600 ms after the last
// request, at most one write in flight, none when the text did not change.
import { STORE_SAVE_DEBOUNCE_MS } from '../shell/constants.js';
import { hasNativeInvoke, invokeNative } from '../shell/bridge.js';
import { pageHooks } from '../shell/pageHooks.js';
import { storeRuntime } from './storeRuntime.js';
import { collectStoreSnapshot } from './snapshotCollect.js';
import { warnSavingBlocked } from './loadFailureNotice.js';
import { announceSaveFailure, announceSaveRecovered } from './saveFailureNotice.js';

// A failed save is tried again after this long, doubling up to the cap, so a
// full disk that is cleared is written to without any further change.
export const SAVE_RETRY_FIRST_MS = 2000;
export const SAVE_RETRY_MAX_MS = 30000;

let saveInFlight = null;
let retryTimer = 0;
let failuresInRow = 0;

function cancelRetry() {
  if (retryTimer) clearTimeout(retryTimer);
  retryTimer = 0;
}

function noteSaveFailure(error) {
  failuresInRow += 1;
  const first = !storeRuntime.saveFailure;
  storeRuntime.saveFailure = String(error?.message ?? error ?? '') || 'unknown error';
  if (first) announceSaveFailure(storeRuntime.saveFailure);
  cancelRetry();
  const wait = Math.min(SAVE_RETRY_FIRST_MS * 2 ** (failuresInRow - 1), SAVE_RETRY_MAX_MS);
  retryTimer = setTimeout(() => {
    retryTimer = 0;
    saveAppStoreNow();
  }, wait);
}

function noteSaveSuccess() {
  failuresInRow = 0;
  cancelRetry();
  if (!storeRuntime.saveFailure) return;
  storeRuntime.saveFailure = '';
  announceSaveRecovered();
}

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
    noteSaveSuccess();
  } catch (error) {
    console.error('save_app_store failed', error);
    noteSaveFailure(error);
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

// The reason the library on disk is behind the page, or '' when it is not:
// asked before the window closes. A run whose load failed never saves and
// has told the user so; it is not asked again.
export function unsavedChangeReason() {
  if (!savingEnabled() || storeRuntime.saveBlocked) return '';
  let text;
  try {
    text = JSON.stringify(collectStoreSnapshot());
  } catch (error) {
    return String(error?.message ?? error);
  }
  if (text === storeRuntime.lastSavedSnapshot) return '';
  return storeRuntime.saveFailure || '保存尚未完成';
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
