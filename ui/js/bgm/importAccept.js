// Which picked, dropped or native files the music import takes, and the
// names it gives them.
import { getFileNameFromPath, isSupportedAudioFile } from '../shell/fileNames.js';

const AUDIO_PATH = /\.(?:mp3|wav|ogg|m4a|flac|aac|webm)$/i;

export function acceptedBgmFiles(fileList) {
  return Array.from(fileList || []).filter(isSupportedAudioFile);
}

export function acceptedBgmPaths(pathList) {
  return Array.from(pathList || [])
    .filter((path) => typeof path === 'string' && AUDIO_PATH.test(path.trim()))
    .map((path) => path.trim());
}

// The file name without its last extension ("a.b.mp3" -> "a.b").
export function trackNameOf(fileName) {
  const name = String(fileName ?? '');
  const dot = name.lastIndexOf('.');
  return dot > 0 ? name.slice(0, dot) : name;
}

// The picked file's path below the chosen folder, or its bare name.
export function pickedFileSource(file) {
  const relative = typeof file?.webkitRelativePath === 'string' ? file.webkitRelativePath.trim() : '';
  return relative || String(file?.name ?? '');
}

// What a track's source column is derived from (the folder part of the
// path, see resolveSourceFileName): the picked file's relative path when it
// came with a folder, the dropped file's own path.
export function pickedSourceFolderPath(file) {
  const relative = typeof file?.webkitRelativePath === 'string' ? file.webkitRelativePath.trim() : '';
  return relative.replace(/\\/g, '/').includes('/') ? relative : '';
}

export { getFileNameFromPath };
