// Runtime flags of the store and the folders reported by the native store
// load; never stored. The folders stay empty until the load answers or when
// the native side found none.
export const storeRuntime = {
  // True once hydration has ended (successfully or not).
  ready: false,
  // True while the store loads and during a reset: every save request is ignored.
  hydrating: true,
  // True when the stored data could not be loaded or applied: saving stays off
  // for this run so the defaults never replace the user's data.
  saveBlocked: false,
  mediaRoot: '',
  builtinMusicRoot: '',
  builtinIconsRoot: '',
  // The built-in content policy changed the loaded library.
  needsPolicySave: false,
  // The cloud reconciliation changed the loaded data.
  needsRepairSave: false,
  saveTimer: 0,
  saving: false,
  saveRequested: false,
  // Error text of the last save when it failed; '' while saving works.
  saveFailure: '',
  // JSON text of the last snapshot written (or loaded).
  lastSavedSnapshot: '',
};
