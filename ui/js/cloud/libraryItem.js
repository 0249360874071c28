// One sound of the cloud library.
import { formatBgmTime } from '../shell/timeFormat.js';
import { createDemoAudioUrl } from '../playback/demoTone.js';
import { resolveCloudDurationSeconds } from './durations.js';

const DEFAULT_SECONDS = 6;

function resolveDuration(options) {
  const resolved = resolveCloudDurationSeconds(options.duration, options.durationMs, options.durationText);
  if (resolved) return resolved;
  const own = Number(options.duration);
  return options.duration !== undefined && options.duration !== null && own !== 0 && Number.isFinite(own) && own > 0
    ? own
    : DEFAULT_SECONDS;
}

export function createCloudLibraryItem(options = {}) {
  const duration = resolveDuration(options);
  const text = typeof options.durationText === 'string' ? options.durationText.trim() : '';
  return {
    id: options.id,
    name: options.name,
    categoryId: options.categoryId,
    tags: Array.isArray(options.tags) ? [...options.tags] : [],
    note: options.note || '',
    downloads: Number(options.downloads) || 0,
    hot: Number(options.hot) || 0,
    duration,
    durationText: text || formatBgmTime(duration),
    targetCategory: options.targetCategory || 'diy',
    sourceLabel: options.sourceLabel || '云端音效',
    audioUrl: options.audioUrl || createDemoAudioUrl(options.seed || 1, duration || DEFAULT_SECONDS),
  };
}
