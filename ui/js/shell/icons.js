// Addresses of icon images: the built-in icons folder when the store load
// reported one, else the page's own copy.
import { storeRuntime } from '../store/storeRuntime.js';
import { convertNativeFileSrc } from './bridge.js';
import { isSafeIconName } from './safeValues.js';

export function isAbsoluteFilesystemPath(value) {
  const path = String(value ?? '').replace(/\\/g, '/');
  return path.startsWith('/') || /^[A-Za-z]:\//.test(path);
}

// Icon names come from records (categories, bundles); a name that is not a
// plain file name or absolute path gives no path at all.
export function resolveIconPath(name) {
  if (!name || !isSafeIconName(name)) return '';
  if (isAbsoluteFilesystemPath(name)) return name;
  const root = storeRuntime.builtinIconsRoot;
  return root ? `${root.replace(/[\\/]+$/, '')}/${name}` : name;
}

export function pageIconUrl(name) {
  return `./icons/${encodeURIComponent(name)}`;
}

export function resolveIconAssetUrl(name) {
  const path = resolveIconPath(name);
  if (!path) return '';
  if (isAbsoluteFilesystemPath(path)) return convertNativeFileSrc(path);
  return pageIconUrl(name);
}
