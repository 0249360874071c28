// A small library of slots and tracks for the hotkey tests, served to the
// hotkey module through the page hooks the library and music modules own.
export function slot(index, name, { part = '', global = '' } = {}) {
  return { index, name, type: 'sound', part_shortcut: part, global_shortcut: global };
}

export function track(index, name, { part = '', global = '' } = {}) {
  return { index, name, type: 'bgm', part_shortcut: part, global_shortcut: global };
}

// Installs the library and music hooks; answers the live objects so a test
// can change them in place, as the real modules do.
export function installLibrary(replacePageHooksForTest, { categories = {}, playlist = [], bgm = {} } = {}) {
  const library = { soundsByCategory: categories, bgmState: { playlist, currentId: null, isPlaying: false, volume: 37, ...bgm } };
  replacePageHooksForTest({
    getSoundsByCategory: () => library.soundsByCategory,
    getBgmState: () => library.bgmState,
    listBgmTracks: () => library.bgmState.playlist,
  });
  return library;
}

export function keyDown(target, init) {
  const view = target.ownerDocument?.defaultView ?? target.defaultView;
  const event = new view.KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init });
  target.dispatchEvent(event);
  return event;
}
