// The page body's one delegated click handler, and the header and controller
// handlers bound with it. Tests run in rank order; the first match handles the
// click. Later modules add their own tests with addBodyClickRoute (rank 2: the
// header's hotkey mode, 5: the editor's tabs, 10 to 14: cloud and download
// pages, settings, share, recorder, sound-card actions).
import { state, settingsState, userCenterState } from './state.js';
import { dom } from './dom.js';
import { pageHooks, scheduleAppStoreSave } from './pageHooks.js';
import { normalizeSettingsSectionName, normalizeUserCenterSectionName } from './sections.js';
import { elementFromEventTarget } from './clickTargets.js';
import { clearSearch, setSearchPlaceholder } from './search.js';
import { renderMain, setRoute } from './routing.js';
import { setMiniMode } from './miniMode.js';
import { renderHeader } from './header.js';
import { renderControls } from './controls.js';
import { bindThemeMenuEvents } from './themeMenu.js';
import { handleWindowAction, setPinned } from './windowActions.js';

const bodyClickRoutes = [];

export function addBodyClickRoute(rank, selector, handle) {
  bodyClickRoutes.push({ rank, selector, handle });
  bodyClickRoutes.sort((a, b) => a.rank - b.rank);
}

function openSoundFromSearch(element) {
  state.route = 'my-sounds';
  state.category = element.getAttribute('data-search-category');
  clearSearch();
  setSearchPlaceholder('my-sounds');
  scheduleAppStoreSave();
  renderMain();
  pageHooks.markPlaying(Number(element.getAttribute('data-search-index')));
  pageHooks.renderMySoundsModule();
}

function openQuickEntry(element) {
  const route = element.getAttribute('data-search-route');
  clearSearch();
  if (route === 'settings') {
    settingsState.activeName = normalizeSettingsSectionName(element.getAttribute('data-search-settings') || 'base');
    scheduleAppStoreSave();
  } else if (route === 'user-center') {
    userCenterState.activeName = normalizeUserCenterSectionName(element.getAttribute('data-search-user-center') || 'question');
    scheduleAppStoreSave();
  }
  setRoute(route);
}

function openCloudHit(element) {
  if (!pageHooks.showCloudItemFromSearch(element.getAttribute('data-search-cloud'))) return;
  clearSearch();
  setRoute('cloud-sounds');
}

function openDownloadHit() {
  clearSearch();
  pageHooks.resetDownloadListPage();
  setRoute('download-sounds');
}

addBodyClickRoute(1, '#header-display-mode-btn', () => setMiniMode(!state.miniMode));
addBodyClickRoute(3, '[data-route]', (element) => setRoute(element.getAttribute('data-route')));
addBodyClickRoute(4, '[data-category]', (element) => {
  state.category = element.getAttribute('data-category');
  scheduleAppStoreSave();
  pageHooks.renderMySoundsModule();
});
addBodyClickRoute(6, '[data-search-category]', openSoundFromSearch);
addBodyClickRoute(7, '[data-search-route]', openQuickEntry);
addBodyClickRoute(8, '[data-search-cloud]', openCloudHit);
addBodyClickRoute(9, '[data-search-download]', openDownloadHit);

function redrawSoundsPageWhenShown() {
  renderControls();
  if (state.route === 'my-sounds') pageHooks.renderMySoundsModule();
}

function bindControllerEvents() {
  dom.volumeRange?.addEventListener('input', () => pageHooks.setMasterVolume(Number(dom.volumeRange.value)));
  dom.quickEditToggleInput?.addEventListener('change', () => {
    state.soundQuickEdit = dom.quickEditToggleInput.checked;
    scheduleAppStoreSave();
    redrawSoundsPageWhenShown();
  });
  dom.loopToggleInput?.addEventListener('change', () => {
    state.isLoop = dom.loopToggleInput.checked;
    pageHooks.applySoundLoop(state.isLoop);
    scheduleAppStoreSave();
    redrawSoundsPageWhenShown();
  });
}

function bindHeaderButtons() {
  dom.headPinBtn?.addEventListener('click', () => {
    setPinned(!state.pinned);
    renderHeader();
  });
  dom.winMinimize?.addEventListener('click', () => handleWindowAction('minimize'));
  dom.winToggle?.addEventListener('click', () => handleWindowAction('toggleMaximize'));
  dom.winClose?.addEventListener('click', () => handleWindowAction('close'));
}

export function bindSidebarEvents(doc = globalThis.document) {
  doc.body.addEventListener('click', (event) => {
    const target = elementFromEventTarget(event.target);
    if (!target) return;
    for (const route of bodyClickRoutes) {
      const element = target.closest(route.selector);
      if (element && doc.body.contains(element)) {
        route.handle(element, event);
        return;
      }
    }
  });
  bindControllerEvents();
  bindThemeMenuEvents(doc);
  bindHeaderButtons();
}
