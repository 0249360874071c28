// Tuning constants of the page. Values other modules rely on; change them
// together with the native side where a comment says so.

export const DEFAULT_THEME = 'theme3';
export const MAX_PER_CATEGORY = 126;
export const MAX_CUSTOM_SOUND_VOLUME = 300;
export const BASE_SLOT_COUNT = 40;
export const STORE_SAVE_DEBOUNCE_MS = 600;
export const SOUND_POINTER_DRAG_THRESHOLD = 6;

export const SHARE_BUNDLE_FORMAT_V2 = 'pellow-bundle-v2';
export const SHARE_BUNDLE_MANIFEST_FORMAT_V2 = 'pellow-bundle-manifest-v2';
// The bundle pass phrase is not here: the page asks the native side for it.
export const SHARE_BUNDLE_CRYPTO_ITERATIONS = 120000;
export const SHARE_IMPORT_NEW_CATEGORY_PREFIX = '__new__:';
export const SHARE_IMPORT_MODE_APPEND = 'append';
export const SHARE_IMPORT_MODE_REPLACE = 'replace';

export const DEFAULT_TOAST_MS = 1800;
export const LONG_TOAST_MS = 6000;
// Longest wait for the last save before the window closes anyway: a hung
// native save must not keep the user from quitting.
export const CLOSE_SAVE_WAIT_MS = 3000;
