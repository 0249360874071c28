// Which audio addresses may be kept where. A record that is stored keeps only
// addresses that stay valid and small: remote ones and the page's own assets.
// In-memory addresses (data:, blob:) live for one run and can weigh megabytes;
// local-file addresses are rebuilt from the media path on every load.

const REMOTE_ADDRESS = /^https?:\/\//i;
const IN_MEMORY_ADDRESS = /^(?:data|blob):/i;

// The page's own address, against which relative asset paths resolve.
export function pageAddress() {
  return globalThis.document?.baseURI || globalThis.location?.href || '';
}

function pageLocation() {
  try {
    return new URL(pageAddress());
  } catch {
    return null;
  }
}

export function isRemoteAddress(value) {
  return typeof value === 'string' && REMOTE_ADDRESS.test(value.trim());
}

export function isInMemoryAddress(value) {
  return typeof value === 'string' && IN_MEMORY_ADDRESS.test(value.trim());
}

// An address of the page's own files (same scheme and host as the page).
export function isPageAssetAddress(value) {
  if (typeof value !== 'string' || !value.trim() || isInMemoryAddress(value)) return false;
  const page = pageLocation();
  if (!page) return false;
  try {
    const address = new URL(value.trim(), page);
    return address.protocol === page.protocol && address.host === page.host;
  } catch {
    return false;
  }
}

// The address trimmed when a stored record may keep it, else the empty text.
export function persistableAudioAddress(value) {
  if (typeof value !== 'string') return '';
  const address = value.trim();
  if (!address) return '';
  return isRemoteAddress(address) || isPageAssetAddress(address) ? address : '';
}

// The address when the player may be given it in this run: persistable ones
// and the in-memory addresses this page made. Local-file and other schemes
// from data are refused; local files are reached through their media path.
export function playableAudioAddress(value) {
  if (typeof value !== 'string') return '';
  if (isInMemoryAddress(value)) return value.trim();
  return persistableAudioAddress(value);
}
