// Named places where the subsystem modules plug into the shell. Each starts
// as a harmless default, so the shell runs (and shows empty pages) before the
// modules of the sounds board, playback, hotkeys, cloud, recorder, share,
// settings and update exist. A module installs its functions once when it is
// imported: installPageHooks({ hydrateAppStore, scheduleAppStoreSave, ... }).
import {
  renderEmptySoundsPage,
  renderEmptyCloudPage,
  renderEmptyDownloadPage,
  renderEmptyBgmPage,
  renderEmptyUserCenterPage,
  renderEmptyRecorderPage,
  renderEmptySharePage,
  renderEmptySettingsPage,
} from './emptyPages.js';
import { cycleShortcutModeFallback, setMasterVolumeFallback } from './fallbacks.js';

const noop = () => {};
const asyncNoop = async () => {};
const emptyList = () => [];

export const pageHooks = {
  // Binders that run after the shell's own, in this order.
  bindExtendedPageEvents: noop,
  bindSoundEvents: noop,
  bindSoundAudioEvents: noop,
  bindBgmEvents: noop,
  bindBgmAudioEvents: noop,
  bindCloudAudioEvents: noop,
  bindEditorEvents: noop,
  bindCategoryManageEvents: noop,

  // Start-up steps.
  bindGlobalShortcutEvent: asyncNoop,
  bindAppUpdateEvents: asyncNoop,
  bindNativeFileDrops: asyncNoop,
  hydrateAppStore: asyncNoop,
  hydrateAudioOutputDevices: asyncNoop,
  syncGlobalShortcutsNow: asyncNoop,
  scheduleAutoUpdateCheck: noop,
  initCloudLibrary: asyncNoop,
  refreshUpdateSettingsSection: noop,

  // Store: saving is off until the store module exists.
  scheduleAppStoreSave: noop,
  // Awaited before the window closes; writes a save that is still waiting
  // for its debounce.
  flushPendingSave: asyncNoop,
  getCategories: emptyList,

  // Page renderers, by route.
  renderMySoundsModule: renderEmptySoundsPage,
  renderCloudPage: renderEmptyCloudPage,
  renderDownloadSoundsPage: renderEmptyDownloadPage,
  renderBgMusicPage: renderEmptyBgmPage,
  renderUserCenterPage: renderEmptyUserCenterPage,
  renderRecorderPage: renderEmptyRecorderPage,
  renderSharePage: renderEmptySharePage,
  renderSettingsPage: renderEmptySettingsPage,

  // Navigation and controller actions owned by other subsystems.
  closeSoundContextMenu: noop,
  refreshCloudLibraryIfNeeded: noop,
  cycleShortcutMode: cycleShortcutModeFallback,
  setMasterVolume: setMasterVolumeFallback,
  applySoundLoop: noop,
  togglePlayPause: noop,
  openCategoryManager: noop,
  isSoundPlaying: () => false,
  getPlayingTimeText: () => '',
  markPlaying: noop,
  switchEditorTab: noop,
  // Answers whether the cloud item exists (and was shown).
  showCloudItemFromSearch: () => false,
  resetDownloadListPage: noop,
  // { dragLines: [texts, newest last], playerError: text }
  getMenuStatus: () => ({ dragLines: [], playerError: '' }),

  // Search sources: raw records; the shell filters and escapes them.
  // Cloud items: { id, name, note, tags, categoryId }
  listCloudItems: emptyList,
  getCloudCategoryTitle: () => '',
  // Download entries: { id, name, note, tags, lastCategoryId }
  listDownloadEntries: emptyList,
  // Slots of a category that the sounds page shows for the current query.
  getVisibleSounds: emptyList,
};

export function installPageHooks(overrides) {
  for (const [name, fn] of Object.entries(overrides)) {
    if (!Object.hasOwn(pageHooks, name)) throw new Error(`unknown page hook: ${name}`);
    if (typeof fn !== 'function') throw new TypeError(`page hook ${name} is not a function`);
    pageHooks[name] = fn;
  }
}

export function scheduleAppStoreSave() {
  pageHooks.scheduleAppStoreSave();
}

export function flushPendingSave() {
  return pageHooks.flushPendingSave();
}
