// Folders reported by the native store load; empty until the load answers or
// when the native side found none.
export const storeRuntime = {
  mediaRoot: '',
  builtinMusicRoot: '',
  builtinIconsRoot: '',
};
