// Keeps the native registry of system-wide shortcuts in step with the wanted
// list: debounced, one call in flight, and no call when nothing changed.
import { state } from '../shell/state.js';
import { hasNativeInvoke, invokeNative } from '../shell/bridge.js';
import { APP_SHORTCUT_ITEMS, MASTER_TOGGLE_ACTION, getAppShortcutBinding } from './appShortcutItems.js';
import { normalizeShortcutText } from '../shell/shortcutText.js';
import { listAllSlots, listBgmTracks } from './library.js';
import { GLOBAL_SHORTCUT_SYNC_DELAY_MS, shortcutRuntime } from './runtime.js';

function wantedTexts() {
  if (state.shortcutType === 'global') {
    return [
      ...listAllSlots().map((item) => item.global_shortcut),
      ...listBgmTracks().map((track) => track.global_shortcut),
      ...APP_SHORTCUT_ITEMS.map((row) => getAppShortcutBinding(row.id)),
    ];
  }
  // Hotkeys off but restorable to global: only the switch back on is wanted.
  if (state.shortcutType === 'none' && state.shortcutRestoreType === 'global') {
    return [getAppShortcutBinding(MASTER_TOGGLE_ACTION)];
  }
  return [];
}

export function getDesiredGlobalShortcutList() {
  const unique = [];
  const seen = new Set();
  for (const value of wantedTexts()) {
    const text = normalizeShortcutText(value);
    if (!text || seen.has(text)) continue;
    seen.add(text);
    unique.push(text);
  }
  return unique.sort((a, b) => a.localeCompare(b, 'en'));
}

// Every store save request lands here: each call restarts the timer, so a
// burst of changes sends one list.
export function scheduleGlobalShortcutSync() {
  if (!hasNativeInvoke()) return;
  if (shortcutRuntime.syncTimer !== null) clearTimeout(shortcutRuntime.syncTimer);
  shortcutRuntime.syncTimer = setTimeout(() => {
    shortcutRuntime.syncTimer = null;
    syncGlobalShortcutsNow().catch((error) => console.error('sync_global_shortcuts failed', error));
  }, GLOBAL_SHORTCUT_SYNC_DELAY_MS);
}

function failuresOf(answer) {
  return Array.isArray(answer?.failed) ? answer.failed : [];
}

export async function syncGlobalShortcutsNow() {
  if (!hasNativeInvoke()) return;
  if (shortcutRuntime.syncing) {
    shortcutRuntime.syncRequested = true;
    return;
  }
  const shortcuts = getDesiredGlobalShortcutList();
  const payload = JSON.stringify(shortcuts);
  if (payload === shortcutRuntime.lastSyncedPayload) return;
  shortcutRuntime.syncing = true;
  try {
    const answer = await invokeNative('sync_global_shortcuts', { request: { shortcuts } });
    const failed = failuresOf(answer);
    if (failed.length) {
      console.error('global shortcut registration failed', failed);
      // The native side keeps only what it could register; leaving the list
      // unrecorded makes the next sync try the failed ones again (another
      // program may have let go of them by then).
      shortcutRuntime.lastSyncedPayload = '';
    } else {
      shortcutRuntime.lastSyncedPayload = payload;
    }
  } catch (error) {
    // The registry is unchanged after a refused call; the old record stays
    // and the next sync sends this list again.
    console.error('sync_global_shortcuts failed', error);
  } finally {
    shortcutRuntime.syncing = false;
    if (shortcutRuntime.syncRequested) {
      shortcutRuntime.syncRequested = false;
      scheduleGlobalShortcutSync();
    }
  }
}
