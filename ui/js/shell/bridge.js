// The page's only way to the native side: the page interface the shell
// injects as window.deskHost. Every facility may be missing (a page opened
// outside the application), and callers then get null or nothing.

function pageInterface() {
  return globalThis.window?.deskHost ?? null;
}

export function hasNativeInvoke() {
  return typeof pageInterface()?.invoke === 'function';
}

// Answers null at once without the bridge; otherwise the command's promise,
// which rejects with the command's error text.
export async function invokeNative(command, args = {}) {
  const host = pageInterface();
  if (!host || typeof host.invoke !== 'function') return null;
  return host.invoke(command, args);
}

// Subscribes to a native event; answers the function that ends the
// subscription, or null when the page interface cannot listen.
export async function listenNative(eventName, handler) {
  const host = pageInterface();
  if (!host || typeof host.listen !== 'function') return null;
  return host.listen(eventName, handler);
}

// An address the page may load for an absolute local path; the bare path when
// the conversion facility is missing.
export function convertNativeFileSrc(absolutePath) {
  const host = pageInterface();
  if (!host || typeof host.convertFileSrc !== 'function') return absolutePath;
  return host.convertFileSrc(absolutePath);
}

// The loopback address the media elements stream an absolute local path
// from; '' when the shell offers none.
export function nativeMediaFileSrc(absolutePath) {
  const host = pageInterface();
  if (!host || typeof host.mediaFileSrc !== 'function') return '';
  return String(host.mediaFileSrc(absolutePath) || '');
}

// Where the page sends a file's bytes to be stored in the media folder; ''
// when the shell offers no such address.
export function nativeMediaUploadUrl() {
  const url = pageInterface()?.mediaUploadUrl;
  return typeof url === 'string' ? url : '';
}

export function getCurrentWindow() {
  return pageInterface()?.window ?? null;
}
