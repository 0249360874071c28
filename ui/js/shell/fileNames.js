// File-name and path helpers for paths and addresses coming from records.

export const AUDIO_EXTENSIONS = ['.mp3', '.wav', '.ogg', '.m4a', '.flac', '.aac', '.webm'];
// Media saving names files "<milliseconds>-<name>"; this is that prefix.
const IMPORTED_PREFIX = /^\d{10,}-/;

export function safeDecodeUrl(value) {
  try {
    return decodeURIComponent(value);
  } catch {
    return value;
  }
}

// Query and fragment cut, backslashes read as "/".
function normalizePathText(value) {
  const text = value === null || value === undefined ? '' : String(value);
  const cut = text.search(/[?#]/);
  return (cut === -1 ? text : text.slice(0, cut)).replace(/\\/g, '/');
}

function pathSegments(normalized) {
  return normalized.split('/').filter(Boolean);
}

export function getFileNameFromPath(path) {
  const normalized = normalizePathText(path);
  const segments = pathSegments(normalized);
  return segments.length ? segments[segments.length - 1] : normalized;
}

export function stripImportedFilePrefix(name) {
  const segments = pathSegments(normalizePathText(name));
  if (!segments.length) return '';
  const last = segments.length - 1;
  segments[last] = segments[last].replace(IMPORTED_PREFIX, '');
  return segments.join('/');
}

export function looksLikeImportedFileName(value) {
  return /\.[A-Za-z0-9]{1,8}$/.test(String(value ?? '').trim());
}

function isAbsolutePathText(normalized) {
  return normalized.startsWith('/') || /^[A-Za-z]:\//.test(normalized);
}

export function resolveSourceFolderName(value) {
  const segments = pathSegments(stripImportedFilePrefix(value));
  if (!segments.length) return '';
  const last = segments[segments.length - 1];
  if (segments.length === 1) return looksLikeImportedFileName(last) ? '' : last;
  if (!looksLikeImportedFileName(last)) return last;
  return isAbsolutePathText(normalizePathText(value)) ? segments[segments.length - 2] : segments[0];
}

export function resolveSourceFileName(item) {
  const source = [item?.sourceFileName, item?.importFileName, item?.originalFileName]
    .find((candidate) => typeof candidate === 'string' && candidate !== '');
  return source ? resolveSourceFolderName(source) : '';
}

export function getBgmSourceFileName(item) {
  return resolveSourceFileName(item) || '--';
}

export function isBlobUrl(value) {
  return typeof value === 'string' && value.startsWith('blob:');
}

export function isSupportedAudioFile(file) {
  if (!file) return false;
  if (typeof file.type === 'string' && file.type.startsWith('audio/')) return true;
  const name = String(file.name || file.webkitRelativePath || '').toLowerCase();
  return AUDIO_EXTENSIONS.some((extension) => name.endsWith(extension));
}
