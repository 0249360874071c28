// File name and final path of an export.
import { shareState } from './shareState.js';

const pad = (value, width = 2) => String(value).padStart(width, '0');
const PELLOW_SUFFIX = /\.pellow$/i;

export function createShareExportName(date = new Date()) {
  const day = `${date.getFullYear()}${pad(date.getMonth() + 1)}${pad(date.getDate())}`;
  const time = `${pad(date.getHours())}${pad(date.getMinutes())}${pad(date.getSeconds())}`;
  return `pellow_music_backup_${day}_${time}_${pad(date.getMilliseconds(), 3)}`;
}

export function getShareExportBaseName() {
  const base = String(shareState.exportName ?? '').trim().replace(PELLOW_SUFFIX, '').trim();
  return base || createShareExportName();
}

export function getShareExportFileName() {
  return `${getShareExportBaseName()}.pellow`;
}

export function getShareExportDirectoryText() {
  return String(shareState.exportDirectory ?? '').trim().replace(/[/\\]+$/, '');
}

export function getShareExportPath() {
  const directory = getShareExportDirectoryText();
  const fileName = getShareExportFileName();
  return directory ? `${directory}/${fileName}` : fileName;
}
