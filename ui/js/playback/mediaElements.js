// The page's media elements, made once when the script loads and reused for
// the whole run. The music, recorder and cloud modules play through theirs;
// the sound player's element is the one it plays through now (see
// soundElementPool.js), so modules read soundAudio where they use it.
export function createMediaElement() {
  const doc = globalThis.document;
  if (!doc) return null;
  const element = doc.createElement('audio');
  element.preload = 'auto';
  return element;
}

export let soundAudio = createMediaElement();
export const bgmAudio = createMediaElement();
export const recorderAudio = createMediaElement();
export const cloudAudio = createMediaElement();
export const outputPreviewAudio = createMediaElement();

// Only the sound element pool calls this.
export function useSoundElement(element) {
  soundAudio = element;
}

// In the order the output choice is applied to them.
export function routedMediaElements() {
  return [soundAudio, bgmAudio, recorderAudio, cloudAudio, outputPreviewAudio];
}

// An element "has a source" when its src attribute names one.
export function hasMediaSource(element) {
  return Boolean(element && element.getAttribute('src'));
}

export function isElementPlaying(element) {
  return Boolean(element && hasMediaSource(element) && !element.paused && !element.ended);
}
