// Named places where a lower layer (the shell, the store, the players) calls
// into a subsystem above it that imports it: the page renderers, the start-up
// steps, the players' views. Everything else is imported directly. Each hook
// has one owning subsystem, which installs it once when it is imported:
// installPageHooks({ renderMySoundsModule, ... }); a hook nothing installed is
// reported after start-up and complains when it is called.
const noop = () => {};
const asyncNoop = async () => {};
const emptyList = () => [];

const defaults = {
  // Binders that run after the shell's own, in this order.

  // Start-up steps.

  // Store: saving is off until the store module exists.
  scheduleAppStoreSave: noop,
  // Awaited before the window closes; writes a save that is still waiting
  // for its debounce.
  flushPendingSave: asyncNoop,
  getCategories: emptyList,
  // The library map: category id -> its slots, in the map's own order.
  getSoundsByCategory: () => ({}),
  // Every save request restarts the hotkeys' global synchronisation timer.
  scheduleGlobalShortcutSync: noop,
  buildDefaultAppShortcuts: () => ({}),
  // Settings page action: empties the data folder and reloads the page.
  // Used by the store while it loads, resets and fills slots from records.
  setActiveOutputDeviceId: noop,
  pauseAllPlayers: noop,
  cleanupRecorderRuntime: asyncNoop,
  // The music playlist's live tracks (built-in clips are re-linked at load).
  listBgmTracks: emptyList,
  // Cloud: the remote address known for a cloud id, or ''; and the repair of
  // download entries against the slots' cloud references (true = changed).
  resolveCloudIdOriginUrl: () => '',
  reconcileCloudDownloadsFromReferences: () => false,

  // Page renderers, by route.
  renderMySoundsModule: noop,
  renderCloudPage: noop,
  renderDownloadSoundsPage: noop,
  renderBgMusicPage: noop,
  renderUserCenterPage: noop,
  renderRecorderPage: noop,
  renderSharePage: noop,
  renderSettingsPage: noop,

  // Navigation and controller actions owned by other subsystems.
  closeSoundContextMenu: noop,
  refreshCloudLibraryIfNeeded: noop,
  setMasterVolume: noop,
  applySoundLoop: noop,
  isSoundPlaying: () => false,
  getPlayingTimeText: () => '',
  markPlaying: noop,
  // Players, as the hotkeys fire them.
  playSoundEntity: asyncNoop,
  stopCurrentSound: noop,
  pauseCurrentSound: noop,
  resumeCurrentSound: asyncNoop,
  // Brings the current sound and track to their (ducked) volumes.
  // Measures an item's length from its audio; answers seconds.
  loadSoundDuration: async () => 0,
  // The music player's state: { playlist, currentId, isPlaying, volume }.
  getBgmState: () => null,
  syncBgmCurrent: asyncNoop,
  pauseBgmPlayback: noop,
  toggleBgmPlayback: noop,
  stepBgmTrack: noop,
  toggleBgmDucking: noop,
  updateBgmMasterVolume: noop,
  // The editor drawer, as the hotkey capture reads and refreshes it.
  // Hotkey capture, bound by the editor and the settings page.
  // The library's paths and cloud items, as the players resolve sources.
  resolveMediaAbsolutePath: () => '',
  resolveMediaAudioUrl: () => '',
  resolveBundledAudioUrl: () => '',
  // { baseName, assetPath, bundledUrl, filePath }; all empty when not built-in.
  resolveBuiltinAudioReference: () => ({ baseName: '', assetPath: '', bundledUrl: '', filePath: '' }),
  hydrateBuiltinAudioItem: noop,
  isCloudBackedItem: () => false,
  resolveCloudOriginUrl: () => '',
  // Fetches a cloud item's file again; answers the saved file path, or nothing.
  redownloadCloudItemToLocal: asyncNoop,
  // The editor's playhead, preview strip and preview icon follow the sound player.
  syncEditorPlaybackViews: noop,
  // Re-renders a settings section ("channel", "ducking") when it is shown.
  refreshSettingsSection: noop,
  // Markup of the settings sections "ducking" and "channel" (playback).
  // Name of what the cloud and the recorder preview players play, or ''.
  getCloudPreviewName: () => '',
  getRecorderPreviewName: () => '',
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

  // Sound board: the editor drawer and what follows a change of its sound.
  // Refills the open editor's fields when it shows this sound.
  refreshEditorForSound: noop,
  // The current theme's default tile colours { background, text } ("#rrggbb");
  // the editor installs the table of every theme, this is the default theme's.
  // Backup page: export selections follow the categories; the backup hint.
  // Recorder history as the backup page exports it (newest first), and the
  // import of one exported recording record to the front of the history;
  // answers true when it was placed.
  // Recycle bin: the music page and the recorder put their entries back;
  // answer true when the item was placed.
  // Markup of the recycle bin section (user centre or settings page).
};

// A hook called before any subsystem installed it says so once, loudly, and
// answers its harmless default.
const reported = new Set();
function unowned(name, fallback) {
  return (...args) => {
    if (!reported.has(name)) {
      reported.add(name);
      console.error(`page hook ${name} has no owner`);
    }
    return fallback(...args);
  };
}

export const pageHooks = Object.fromEntries(Object.entries(defaults).map(([name, fallback]) => [name, unowned(name, fallback)]));

// Which hooks a subsystem has installed: each has one owner, and a hook left
// at its default is a feature that silently does nothing.
const installedHooks = new Set();

function setHooks(overrides) {
  for (const [name, fn] of Object.entries(overrides)) {
    if (!Object.hasOwn(pageHooks, name)) throw new Error(`unknown page hook: ${name}`);
    if (typeof fn !== 'function') throw new TypeError(`page hook ${name} is not a function`);
    pageHooks[name] = fn;
    installedHooks.add(name);
  }
}

// A subsystem installs its functions once, when it is imported.
export function installPageHooks(overrides) {
  for (const name of Object.keys(overrides)) {
    if (installedHooks.has(name)) throw new Error(`page hook ${name} is installed twice`);
  }
  setHooks(overrides);
}

// Page tests put fakes in place of what a subsystem installed.
export function replacePageHooksForTest(overrides) {
  setHooks(overrides);
}

// Hooks that no subsystem installed: reported after start-up.
export function uninstalledPageHooks() {
  return Object.keys(pageHooks).filter((name) => !installedHooks.has(name));
}

export function scheduleAppStoreSave() {
  pageHooks.scheduleAppStoreSave();
}

export function flushPendingSave() {
  return pageHooks.flushPendingSave();
}
