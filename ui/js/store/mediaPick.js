// Choosing files to import through the native shell's own chooser: the page
// learns the chosen files' paths and the native side copies them into the
// media folder itself, so their bytes never pass through the page. Without
// the shell the page opens its own file input instead.
import { hasNativeInvoke, invokeNative } from '../shell/bridge.js';
import { showToast } from '../shell/toasts.js';
import { asText, isPlainRecord } from './values.js';

// A chosen file as the imports take a file of the input (its name and, from
// a folder, its path below the folder's parent), with the path the native
// side copies it from.
export function pickedPathFile(entry) {
  if (!isPlainRecord(entry) || !asText(entry.path)) return null;
  const path = asText(entry.path);
  return {
    name: asText(entry.name) || path.replace(/\\/g, '/').split('/').filter(Boolean).pop() || '',
    webkitRelativePath: asText(entry.relativePath),
    path,
  };
}

// Whether a file of an import came from the native chooser.
export function isPickedPathFile(file) {
  return typeof file?.path === 'string' && file.path !== '' && typeof file.slice !== 'function';
}

// { title, accept (the input's accept text; for a folder, which files of it
// to take), multiple, folder }. Answers null without the native shell, so
// that the caller opens its file input (still inside the user's click);
// otherwise a promise of the chosen files, null when the user cancelled. A
// chooser that cannot be shown is reported and counts as cancelled.
export function chooseMediaFiles({ title, accept = '', multiple = false, folder = false }) {
  if (!hasNativeInvoke()) return null;
  const request = { title: asText(title), accept: asText(accept), multiple: Boolean(multiple), folder: Boolean(folder) };
  return invokeNative('choose_media_files', { request })
    .then((answer) => (Array.isArray(answer) ? answer.map(pickedPathFile).filter(Boolean) : null))
    .catch((error) => {
      console.error('choose_media_files failed', error);
      showToast('无法打开文件选择窗口');
      return null;
    });
}
