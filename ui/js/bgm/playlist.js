// The playlist: lookups, the page's search, reordering and insertion.
import { state } from '../shell/state.js';
import { scheduleAppStoreSave } from '../shell/pageHooks.js';
import { getBgmSourceFileName } from '../shell/fileNames.js';
import { bgmState } from './bgmState.js';
import { normalizeShortcutText } from '../shell/shortcutText.js';

export function sameTrackIndex(a, b) {
  return a !== null && a !== undefined && b !== null && b !== undefined && Number(a) === Number(b);
}

export function getBgmTrackByIndex(index) {
  return bgmState.playlist.find((track) => sameTrackIndex(track?.index, index)) || null;
}

export function getBgmTrackPosition(index) {
  return bgmState.playlist.findIndex((track) => sameTrackIndex(track?.index, index));
}

export function getCurrentBgmTrack() {
  return bgmState.currentId === null ? null : getBgmTrackByIndex(bgmState.currentId);
}

function searchWords() {
  return [state.query, bgmState.searchQuery]
    .map((value) => String(value ?? '').trim().toLowerCase())
    .filter(Boolean);
}

function shortcutOf(value) {
  return typeof value === 'string' && value ? String(normalizeShortcutText(value) ?? '') : '';
}

// The shortcut column follows the hotkey mode: with hotkeys off it shows
// whichever binding the track has, the global one first.
export function bgmShortcutColumnText(track, mode = state.shortcutType) {
  const part = shortcutOf(track?.part_shortcut);
  const global = shortcutOf(track?.global_shortcut);
  let shown;
  if (mode === 'part') shown = part;
  else if (mode === 'global') shown = global;
  else shown = global || part;
  return shown || '--';
}

function searchableText(track) {
  return [
    track.name,
    track.src,
    track.part_shortcut,
    track.global_shortcut,
    track.sourceLabel,
    getBgmSourceFileName(track),
  ].map((part) => String(part ?? '')).join(' ').toLowerCase();
}

// Both the header's search text and the page's own must match.
export function getVisibleBgmTracks() {
  const words = searchWords();
  const tracks = bgmState.playlist.filter(Boolean);
  if (!words.length) return tracks;
  return tracks.filter((track) => {
    const haystack = searchableText(track);
    return words.every((word) => haystack.includes(word));
  });
}

// Moves the dragged track directly above ("top") or below ("bottom") the
// target; answers whether the order changed.
export function moveBgmTrack(playlist, fromIndex, toIndex, direction) {
  const from = playlist.findIndex((track) => sameTrackIndex(track?.index, fromIndex));
  const to = playlist.findIndex((track) => sameTrackIndex(track?.index, toIndex));
  if (from < 0 || to < 0 || from === to) return false;
  const [moved] = playlist.splice(from, 1);
  const target = playlist.findIndex((track) => sameTrackIndex(track?.index, toIndex));
  playlist.splice(direction === 'top' ? target : target + 1, 0, moved);
  return true;
}

export function reorderBgmTracks(fromIndex, toIndex, direction) {
  if (moveBgmTrack(bgmState.playlist, fromIndex, toIndex, direction)) scheduleAppStoreSave();
}

// position: where the track goes; the end when missing or beyond.
export function insertImportedBgmTrack(track, position = bgmState.playlist.length) {
  const list = bgmState.playlist;
  const at = Number.isInteger(position) ? Math.min(Math.max(0, position), list.length) : list.length;
  list.splice(at, 0, track);
  return track;
}

export function removeBgmTrack(index) {
  const position = getBgmTrackPosition(index);
  if (position < 0) return null;
  const [removed] = bgmState.playlist.splice(position, 1);
  return { track: removed, position };
}
