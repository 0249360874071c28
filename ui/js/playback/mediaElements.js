// The page's media elements, made once when the script loads and reused for
// the whole run. The music, recorder and cloud modules play through theirs;
// the sound player's element is the one it plays through now (see
// soundElementPool.js), so modules read soundAudio where they use it.
// This WebKit leaves the volume of an element whose volume the page never
// set to the sound server, which brings the element's stream up at the
// volume it remembers for the application: the last element's, the master
// volume say, while the page believes it plays at 100 %. An element whose
// volume was set gives its stream that volume when the stream is made. A set
// to the volume it has is skipped, so the volume goes through 0 first.
function claimStreamVolume(element) {
  element.volume = 0;
  element.volume = 1;
}

export function createMediaElement() {
  const doc = globalThis.document;
  if (!doc) return null;
  const element = doc.createElement('audio');
  element.preload = 'auto';
  claimStreamVolume(element);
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
