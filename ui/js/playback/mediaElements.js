// The page's media elements, made once when the script loads and reused for
// the whole run. The music, recorder and cloud modules play through theirs;
// the sound player's element is the one it plays through now (see
// soundElementPool.js), so modules read soundAudio where they use it.

// The volume the page gave each of its elements.
const pageVolumes = new WeakMap();
// Float rounding of a volume read back.
const VOLUME_SLACK = 0.001;

// This WebKit follows the sound server's volume of an element's stream into
// the element's volume. A server may bring a new stream up at the volume it
// remembers for the application, the last element's say, while the page
// believes the element plays at its own: PulseAudio where the element's
// volume was never set, PipeWire's session manager a moment after the stream
// is made whatever its volume. So the volume is set at once (a set to the
// volume the element has is skipped, so it goes through 0), and the page's
// volume is put back whenever the element's changes behind its back.
function keepPageVolume(element) {
  element.volume = 0;
  setElementVolume(element, 1);
  element.addEventListener('volumechange', () => {
    const wanted = pageVolumes.get(element) ?? 1;
    if (Math.abs(element.volume - wanted) > VOLUME_SLACK) element.volume = wanted;
  });
}

// The one way the page sets an element's volume (see keepPageVolume).
export function setElementVolume(element, volume) {
  pageVolumes.set(element, volume);
  element.volume = volume;
}

export function createMediaElement() {
  const doc = globalThis.document;
  if (!doc) return null;
  const element = doc.createElement('audio');
  element.preload = 'auto';
  keepPageVolume(element);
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
