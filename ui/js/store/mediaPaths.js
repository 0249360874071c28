// Media files are referred to by a path relative to the media folder
// ("sounds/1700000000000-a.mp3"); these helpers check such paths and turn
// them into absolute paths and addresses the page may load.
import { storeRuntime } from './storeRuntime.js';
import { convertNativeFileSrc } from '../shell/bridge.js';

const MEDIA_FOLDERS = ['sounds/', 'bgm/', 'recordings/', 'misc/'];
const CONTROL_CHARS = /[\u0000-\u001f\u007f]/;

export function hasControlChars(text) {
  return CONTROL_CHARS.test(text);
}

// A media path from data is trusted only when it is relative, stays inside
// one of the media sub-folders and names a file there; anything else counts
// as no media path, so data can never point the player at another file.
export function sanitizeMediaPath(value) {
  if (typeof value !== 'string' || !value || hasControlChars(value)) return '';
  const path = value.replace(/\\/g, '/');
  if (!MEDIA_FOLDERS.some((folder) => path.startsWith(folder))) return '';
  if (path.endsWith('/')) return '';
  // ".." inside a name ("a..b.mp3") is an ordinary saved file name.
  if (path.split('/').includes('..')) return '';
  return value;
}

export function withoutTrailingSeparators(path) {
  return path.replace(/[\\/]+$/, '');
}

export function resolveMediaAbsolutePath(mediaPath) {
  const relative = sanitizeMediaPath(mediaPath);
  const root = storeRuntime.mediaRoot;
  if (!relative || !root) return '';
  return `${withoutTrailingSeparators(root)}/${relative}`;
}

export function toFileUrl(path) {
  if (!path) return '';
  const text = String(path).replace(/\\/g, '/');
  if (/^file:/i.test(text)) return text;
  const absolute = text.startsWith('/') ? text : `/${text}`;
  const encoded = absolute
    .split('/')
    .map((segment) => encodeURIComponent(segment).replace(/%3A/gi, ':'))
    .join('/');
  return `file://${encoded}`;
}

function canConvertFileSrc() {
  return typeof globalThis.window?.deskHost?.convertFileSrc === 'function';
}

// A loadable address of a local file path: the shell's conversion when it
// offers one (it serves only the folders opened at start-up), else file://.
export function localFileAddress(filePath) {
  if (!filePath) return '';
  return canConvertFileSrc() ? convertNativeFileSrc(filePath) : toFileUrl(filePath);
}

export function resolveMediaAudioUrl(item) {
  const filePath = item?.filePath || resolveMediaAbsolutePath(item?.mediaPath);
  return filePath ? localFileAddress(filePath) : '';
}
