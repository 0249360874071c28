// The compact mini window mode.
import { state } from './state.js';
import { dom } from './dom.js';
import { normalizeRoute } from './tables.js';
import { pageHooks, scheduleAppStoreSave } from './pageHooks.js';
import { hasNativeInvoke, invokeNative } from './bridge.js';
import { clearSearch, setSearchPlaceholder } from './search.js';
import { closeThemeMenu } from './themeMenu.js';
import { isCloudRoute, renderMain } from './routing.js';

export function applyMiniModeLayout() {
  const mini = Boolean(state.miniMode);
  globalThis.document?.body?.classList.toggle('app-mini-mode', mini);
  dom.appWrapper?.classList.toggle('app-mini-mode', mini);
  if (mini) dom.searchPanel?.classList.add('hidden');
}

export async function applyWindowDisplayMode(mini) {
  if (!hasNativeInvoke()) return;
  try {
    await invokeNative('set_window_display_mode', { mini: Boolean(mini) });
  } catch (error) {
    console.error('set_window_display_mode failed', error);
  }
}

export function setMiniMode(next) {
  const mini = Boolean(next);
  if (state.miniMode === mini) return Promise.resolve();
  pageHooks.closeSoundContextMenu();
  closeThemeMenu();
  if (mini) {
    state.miniModeRestoreRoute = normalizeRoute(state.route);
    state.route = 'my-sounds';
    clearSearch();
    setSearchPlaceholder('my-sounds');
  } else {
    state.route = normalizeRoute(state.miniModeRestoreRoute);
    setSearchPlaceholder(state.route);
  }
  state.miniMode = mini;
  scheduleAppStoreSave();
  renderMain();
  const sent = applyWindowDisplayMode(mini);
  if (!mini && isCloudRoute(state.route)) pageHooks.refreshCloudLibraryIfNeeded();
  return sent;
}
