// Recording history items: building them from any payload, finding their
// files, and the lists the page shows.
import { state } from '../shell/state.js';
import { localFileAddress, resolveMediaAbsolutePath } from '../store/mediaPaths.js';
import { recorderState } from './recorderState.js';

const ADDRESS_PREFIX = /^(data:|https?:|file:|blob:|builtin:|pellow:|asset:|[a-z][a-z0-9+.-]*:\/\/)/i;

function text(value) {
  return typeof value === 'string' ? value : '';
}

function randomHex(count) {
  let out = '';
  while (out.length < count) out += Math.floor(Math.random() * 16).toString(16);
  return out;
}

// A fresh id no recording in `taken` (by default the history) carries.
export function newRecordingId(taken = new Set(recorderState.history.map((item) => item.id))) {
  for (;;) {
    const id = `rec-${Date.now()}-${randomHex(6)}`;
    if (!taken.has(id)) return id;
  }
}

function isoTime(value) {
  if (typeof value === 'string' && value && !Number.isNaN(new Date(value).getTime())) return value;
  return new Date().toISOString();
}

// The item's file: its own path, else its media path under the media root,
// else its saved file name under "recordings/".
export function resolveRecorderItemFilePath(item) {
  if (!item) return '';
  if (text(item.filePath)) return item.filePath;
  const mediaPath = text(item.mediaPath).trim();
  if (mediaPath) return resolveMediaAbsolutePath(mediaPath);
  const src = text(item.src).trim().replace(/\\/g, '/');
  if (!src || ADDRESS_PREFIX.test(src)) return '';
  if (src.startsWith('recordings/')) return resolveMediaAbsolutePath(src);
  const name = src.split('/').filter(Boolean).pop() || '';
  return name ? resolveMediaAbsolutePath(`recordings/${name}`) : '';
}

export function buildRecordingItemFromPayload(payload) {
  const source = payload && typeof payload === 'object' ? payload : {};
  const name = text(source.name) || '未命名录音';
  const duration = Number(source.duration);
  const item = {
    id: text(source.id) || newRecordingId(),
    name,
    src: text(source.src) || text(source.name) || 'recording.webm',
    audioUrl: '',
    mediaPath: text(source.mediaPath),
    filePath: text(source.filePath),
    duration: Number.isFinite(duration) && duration > 0 ? duration : 0,
    createdAt: isoTime(source.createdAt),
    sourceMode: ['mic', 'screen', 'micAndScreen'].includes(source.sourceMode) ? source.sourceMode : 'mic',
  };
  item.filePath = resolveRecorderItemFilePath(item);
  item.audioUrl = item.filePath ? localFileAddress(item.filePath) : text(source.audioUrl);
  return item;
}

export function getRecorderVisibleHistory() {
  const query = String(state.query ?? '').trim().toLowerCase();
  if (!query) return recorderState.history.slice();
  return recorderState.history.filter((item) => `${item.name} ${item.createdAt}`.toLowerCase().includes(query));
}

export function getRecorderHistoryItem(id) {
  return recorderState.history.find((item) => item.id === id) ?? null;
}

export function getLatestRecorderItem() {
  return getRecorderHistoryItem(recorderState.lastSavedId) ?? recorderState.history[0] ?? null;
}
