// Choosing the output device of a media element or an audio context, where
// the web view offers it. This WebKit has no per-element choice (and where a
// build exposes setSinkId it plays nothing), so routing is reported only when
// the facility exists and accepted the id.
import { soundAudio } from './mediaElements.js';

export function normalizeAudioOutputDeviceId(id) {
  const text = typeof id === 'string' ? id.trim() : '';
  return text || 'default';
}

export function supportsAudioOutputRouting() {
  return typeof soundAudio?.setSinkId === 'function';
}

function candidateIds(id) {
  const normalized = normalizeAudioOutputDeviceId(id);
  return normalized === 'default' ? ['default', ''] : [normalized];
}

// True when one candidate id was accepted; false without the facility;
// the last refusal is thrown when every candidate was refused.
async function routeTarget(target, id) {
  if (!target || typeof target.setSinkId !== 'function') return false;
  let lastError = null;
  for (const candidate of candidateIds(id)) {
    try {
      await target.setSinkId(candidate);
      return true;
    } catch (error) {
      lastError = error;
    }
  }
  throw lastError;
}

export function applyAudioOutputToElement(element, id) {
  return routeTarget(element, id);
}

export function applyAudioOutputToContext(context, id) {
  return routeTarget(context, id);
}
