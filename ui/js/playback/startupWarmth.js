// At start-up, once the page is idle, the sound player readies what the
// first press would otherwise do itself, late: the decoded sounds' audio
// context (making it holds the page for hundreds of milliseconds), the
// library's files read into memory (the first reads through the bridge take
// a quarter of a second), and their short sounds decoded, so that the first
// press, and rapid fire from it, plays decoded. The shown category comes
// first; a hotkey plays the sounds of the others without showing them.
// Nothing is heard; the context lets go of its stream after its quiet time
// like after a press.
import { state } from '../shell/state.js';
import { soundsByCategory } from '../store/library.js';
import { resolveSoundUrl } from './soundEngine.js';
import { DECODED_MAX_BYTES, decodedSoundBytes, openDecodedPlayback, prepareDecodedSound } from './decodedSounds.js';
import { SOURCE_CACHE_MAX_BYTES, audioBlobUrlCache, audioDataUrlCache } from './sourceCaches.js';
import { builtinReference, itemFilePath } from './libraryAccess.js';
import { whenPageIdle } from './pageIdle.js';

// The warmth takes at most half of each bound; the rest is the presses'.
export const WARM_SOURCE_BYTES = SOURCE_CACHE_MAX_BYTES / 2;
export const WARM_DECODED_BYTES = DECODED_MAX_BYTES / 2;

// Slots with a file on disk, the shown category's first (a built-in clip's
// file is found when its address is picked).
function slotsToWarm() {
  const others = Object.keys(soundsByCategory).filter((category) => category !== state.category);
  const lists = [state.category, ...others].map((category) => soundsByCategory[category]).filter(Array.isArray);
  return lists.flat().filter((slot) => slot?.name && (itemFilePath(slot) || builtinReference(slot).filePath));
}

function sourceBytes() {
  return audioDataUrlCache.bytes + audioBlobUrlCache.bytes;
}

// A library with no sound on disk has nothing to warm: no context is made
// for it.
export async function warmSoundPlayerNow() {
  const slots = slotsToWarm();
  if (!slots.length || !openDecodedPlayback()) return;
  for (const slot of slots) {
    if (sourceBytes() >= WARM_SOURCE_BYTES || decodedSoundBytes() >= WARM_DECODED_BYTES) return;
    const { url } = await resolveSoundUrl(slot, { restoreCloudFiles: false });
    if (url) await prepareDecodedSound(url);
  }
}

// Called once the shell is shown.
export function warmUpSoundPlayer() {
  whenPageIdle(() => {
    warmSoundPlayerNow().catch((error) => console.warn('warming the sound player failed', error));
  });
}
