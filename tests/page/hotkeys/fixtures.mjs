// A small library of slots and tracks for the hotkey tests, put into the real
// library and music list.
export function slot(index, name, { part = '', global = '' } = {}) {
  return { index, name, type: 'sound', part_shortcut: part, global_shortcut: global };
}

export function track(index, name, { part = '', global = '' } = {}) {
  return { index, name, type: 'bgm', part_shortcut: part, global_shortcut: global };
}

// Replaces the library's categories and the music list; answers the live
// objects so a test can change them in place, as the real modules do.
// (The modules are loaded once the test has made its page.)
let live = null;

export async function installLibrary(options) {
  live ??= {
    soundsByCategory: (await import('../../../ui/js/store/library.js')).soundsByCategory,
    bgmState: (await import('../../../ui/js/bgm/bgmState.js')).bgmState,
  };
  return fillLibrary(options);
}

// The same, once installLibrary has run.
export function fillLibrary({ categories = {}, playlist = [], bgm = {} } = {}) {
  const { soundsByCategory, bgmState } = live;
  for (const id of Object.keys(soundsByCategory)) delete soundsByCategory[id];
  Object.assign(soundsByCategory, categories);
  Object.assign(bgmState, { playlist, currentId: null, isPlaying: false, volume: 37, ...bgm });
  return { soundsByCategory, bgmState };
}

export function keyDown(target, init) {
  const view = target.ownerDocument?.defaultView ?? target.defaultView;
  const event = new view.KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init });
  target.dispatchEvent(event);
  return event;
}
