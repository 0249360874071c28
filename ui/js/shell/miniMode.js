// The compact mini window mode.
import { state } from './state.js';
import { normalizeRoute } from './tables.js';
import { pageHooks, scheduleAppStoreSave } from './pageHooks.js';
import { applyWindowDisplayMode } from './miniLayout.js';
import { clearSearch, setSearchPlaceholder } from './search.js';
import { closeThemeMenu } from './themeMenu.js';
import { isCloudRoute, renderMain } from './routing.js';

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
