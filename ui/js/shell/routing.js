// Moving between pages.
import { state } from './state.js';
import { routeMeta, normalizeRoute } from './tables.js';
import { pageHooks, scheduleAppStoreSave } from './pageHooks.js';
import { renderHeader } from './header.js';
import { renderSidebar } from './sidebar.js';
import { clearSearch, renderSearchResults, setSearchPlaceholder } from './search.js';
import { applyMiniModeLayout } from './miniLayout.js';

const ROUTE_RENDERER_HOOKS = {
  'my-sounds': 'renderMySoundsModule',
  'cloud-sounds': 'renderCloudPage',
  'download-sounds': 'renderDownloadSoundsPage',
  'bg-music': 'renderBgMusicPage',
  'user-center': 'renderUserCenterPage',
  'my-recorder': 'renderRecorderPage',
  'sounds-share': 'renderSharePage',
  settings: 'renderSettingsPage',
};

const CLOUD_ROUTES = new Set(['cloud-sounds', 'download-sounds']);

export function isCloudRoute(routeId) {
  return CLOUD_ROUTES.has(routeId);
}

export function setActivePage(pageId) {
  const doc = globalThis.document;
  for (const page of doc.querySelectorAll('.page-shell')) {
    page.classList.toggle('active', page.id === pageId);
  }
}

// A page renderer that fails must not take navigation down with it.
export function renderCurrentPage() {
  const hookName = ROUTE_RENDERER_HOOKS[state.route] || ROUTE_RENDERER_HOOKS['my-sounds'];
  try {
    pageHooks[hookName]();
  } catch (error) {
    console.error(`render page failed: ${state.route}`, error);
  }
}

export function renderMain() {
  state.route = normalizeRoute(state.route);
  applyMiniModeLayout();
  renderHeader();
  renderSidebar();
  renderSearchResults();
  setActivePage(routeMeta[state.route]);
  renderCurrentPage();
}

export function setRoute(routeId) {
  const next = normalizeRoute(routeId);
  if (state.miniMode && next !== 'my-sounds') {
    state.miniModeRestoreRoute = next;
    scheduleAppStoreSave();
    return;
  }
  pageHooks.closeSoundContextMenu();
  state.route = next;
  clearSearch();
  setSearchPlaceholder(next);
  scheduleAppStoreSave();
  renderMain();
  if (isCloudRoute(next)) pageHooks.refreshCloudLibraryIfNeeded();
}
