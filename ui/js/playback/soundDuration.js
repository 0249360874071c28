// Measuring an item's length from the metadata of its audio.
import { ensureSoundAudioUrl, resolvePlaybackSourceUrl } from './itemSources.js';

// A source that never answers must not keep the caller waiting for ever.
const METADATA_WAIT_MS = 20000;

export function roundToTenth(seconds) {
  return Number.isFinite(seconds) && seconds > 0 ? Math.round(seconds * 10) / 10 : 0;
}

function finiteOr(value, fallback) {
  const number = typeof value === 'number' ? value : Number.parseFloat(value);
  return Number.isFinite(number) ? number : fallback;
}

// A cut of two values kept inside [0, duration]; a missing end is the end.
export function clampRangeToDuration(range, duration) {
  if (!Array.isArray(range) || range.length !== 2) return range;
  const clamp = (value) => Math.min(duration, Math.max(0, value));
  const start = finiteOr(range[0], 0);
  const end = finiteOr(range[1], 0);
  return [clamp(start), clamp(end === 0 ? duration : end)];
}

function readMetadataDuration(url) {
  return new Promise((resolve, reject) => {
    const probe = globalThis.document.createElement('audio');
    let timer = 0;
    const finish = (settle, value) => {
      clearTimeout(timer);
      probe.onloadedmetadata = null;
      probe.onerror = null;
      probe.removeAttribute('src');
      settle(value);
    };
    probe.preload = 'metadata';
    probe.onloadedmetadata = () => finish(resolve, probe.duration);
    probe.onerror = () => finish(reject, probe.error || new Error('metadata_load_failed'));
    timer = setTimeout(() => finish(reject, new Error('metadata_timeout')), METADATA_WAIT_MS);
    probe.src = url;
    probe.load();
  });
}

export async function loadSoundDuration(sound) {
  if (!sound) return 0;
  const ownUrl = ensureSoundAudioUrl(sound);
  const url = await resolvePlaybackSourceUrl(sound, ownUrl);
  if (!url) {
    sound.duration = 0;
    sound.rangeMax = 0;
    return 0;
  }
  try {
    const duration = roundToTenth(await readMetadataDuration(url));
    sound.duration = duration;
    sound.rangeMax = duration;
    sound.range = clampRangeToDuration(sound.range, duration);
    return duration;
  } catch {
    if (!(Number(sound.duration) > 0)) {
      const guess = sound.name ? 3 : 0;
      sound.duration = guess;
      sound.rangeMax = guess;
    }
    return Number(sound.duration) || 0;
  }
}
