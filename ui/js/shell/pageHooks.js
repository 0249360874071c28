// Named places where a lower layer calls into a subsystem above it, which
// imports that layer and so cannot be imported by it: the shell draws pages,
// runs controller actions and fills its search from the subsystems; the store
// reaches the hotkeys, players, music list, recorder and cloud while it loads,
// saves and resets; the players reach the music list, the editor, the settings
// page and the cloud. Everything else is imported directly.
//
// Each hook names its one owning subsystem, which installs it once when it is
// imported: installPageHooks('board', { renderMySoundsModule, ... }). A hook
// nothing installed is reported after start-up and complains when called.
const noop = () => {};
const asyncNoop = async () => {};
const emptyList = () => [];

// name: [owning subsystem, harmless answer until it is installed]
const HOOK_TABLE = {
  // The store, for the shell: saving and the category list.
  scheduleAppStoreSave: ['store', noop],
  // Awaited before the window closes; writes a save still waiting for its debounce.
  flushPendingSave: ['store', asyncNoop],
  getCategories: ['store', emptyList],

  // The players, for the shell's controller and the store (the board, the
  // editor and the hotkeys import the players themselves).
  isSoundPlaying: ['playback', () => false],
  getPlayingTimeText: ['playback', () => ''],
  applySoundLoop: ['playback', noop],
  markPlaying: ['playback', noop],
  setMasterVolume: ['playback', noop],
  setActiveOutputDeviceId: ['playback', noop],
  // Every player stands still (the application data is being reset).
  pauseAllPlayers: ['playback', noop],

  // The hotkeys, for the store: every save request restarts the global
  // synchronisation timer; the default application shortcuts.
  scheduleGlobalShortcutSync: ['hotkeys', noop],
  buildDefaultAppShortcuts: ['hotkeys', () => ({})],

  // The music list and its player.
  // The music player's state: { playlist, currentId, isPlaying, volume }.
  getBgmState: ['bgm', () => null],
  // The playlist's live tracks (built-in clips are re-linked at load).
  listBgmTracks: ['bgm', emptyList],
  renderBgMusicPage: ['bgm', noop],

  // The sound board.
  renderMySoundsModule: ['board', noop],
  closeSoundContextMenu: ['board', noop],
  // Slots of a category that the sounds page shows for the current query.
  getVisibleSounds: ['board', emptyList],
  // { dragLines: [texts, newest last], playerError: text }
  getMenuStatus: ['board', () => ({ dragLines: [], playerError: '' })],

  // The cloud library and the downloads.
  renderCloudPage: ['cloud', noop],
  renderDownloadSoundsPage: ['cloud', noop],
  refreshCloudLibraryIfNeeded: ['cloud', noop],
  resetDownloadListPage: ['cloud', noop],
  // Answers whether the cloud item exists (and was shown).
  showCloudItemFromSearch: ['cloud', () => false],
  // Search sources, raw records that the shell filters and escapes.
  // Cloud items: { id, name, note, tags, categoryId }
  listCloudItems: ['cloud', emptyList],
  getCloudCategoryTitle: ['cloud', () => ''],
  // Download entries: { id, name, note, tags, lastCategoryId }
  listDownloadEntries: ['cloud', emptyList],
  // The remote address known for a cloud id, or ''.
  resolveCloudIdOriginUrl: ['cloud', () => ''],
  // Repairs download entries against the slots' cloud references (true = changed).
  reconcileCloudDownloadsFromReferences: ['cloud', () => false],
  // Fetches a cloud item's file again; answers the saved file path, or ''.
  redownloadCloudItemToLocal: ['cloud', async () => ''],
  // Name of what the cloud preview player plays, or ''.
  getCloudPreviewName: ['cloud', () => ''],

  // The editor drawer.
  // Its playhead, preview strip and preview icon follow the players.
  syncEditorPlaybackViews: ['editor', noop],
  // Refills the open editor's fields when it shows this sound.
  refreshEditorForSound: ['editor', noop],

  // The recorder.
  renderRecorderPage: ['recorder', noop],
  cleanupRecorderRuntime: ['recorder', asyncNoop],
  // Name of what the recorder's preview player plays, or ''.
  getRecorderPreviewName: ['recorder', () => ''],

  // The backup page.
  renderSharePage: ['share', noop],

  // The settings page and the user centre.
  renderSettingsPage: ['settings', noop],
  renderUserCenterPage: ['settings', noop],
  // Re-renders a settings section ("channel", "ducking") when it is shown.
  refreshSettingsSection: ['settings', noop],
};

// A hook called before its subsystem installed it says so once, loudly, and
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

export const pageHooks = Object.fromEntries(Object.entries(HOOK_TABLE).map(([name, [, fallback]]) => [name, unowned(name, fallback)]));

// The subsystem that owns each hook (for the start-up report and the tests).
export function pageHookOwner(name) {
  return Object.hasOwn(HOOK_TABLE, name) ? HOOK_TABLE[name][0] : '';
}

const installedHooks = new Set();

function setHooks(overrides) {
  for (const [name, fn] of Object.entries(overrides)) {
    if (!Object.hasOwn(pageHooks, name)) throw new Error(`unknown page hook: ${name}`);
    if (typeof fn !== 'function') throw new TypeError(`page hook ${name} is not a function`);
    pageHooks[name] = fn;
    installedHooks.add(name);
  }
}

// A subsystem installs its own hooks, once, when it is imported.
export function installPageHooks(owner, overrides) {
  for (const name of Object.keys(overrides)) {
    const expected = pageHookOwner(name);
    if (expected && expected !== owner) throw new Error(`page hook ${name} belongs to ${expected}, not ${owner}`);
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

// The store's saving, for the modules of the shell.
export function scheduleAppStoreSave() {
  pageHooks.scheduleAppStoreSave();
}

export function flushPendingSave() {
  return pageHooks.flushPendingSave();
}
