// Seeking, starting and halting the sound element so that what is heard
// follows at once, with or without the gain stage behind it.
import { state } from '../shell/state.js';
import { soundAudio, hasMediaSource } from './mediaElements.js';
import { soundState, soundRuntime, soundClock } from './playbackState.js';
import { silenceGainStage } from './volumeRuntime.js';
import { isWholeFile } from './cutRange.js';
import { haltHeard, playHeard, seekHeard } from './heardControl.js';
import { endsItsOwnCut } from './decodedSoundElement.js';

export function seekSoundElement(seconds) {
  seekHeard(soundClock, seconds, 'sound');
}

// The source loaded last and the element it was loaded on, until that
// element is asked to play it.
let unplayed = { url: null, element: null };

export function noteSourceLoaded(url) {
  unplayed = { url, element: soundAudio };
}

// Whether the element holds this source as loaded and positioned, not yet
// played: it then stands where it was put, like a new start's source.
export function holdsUnplayedSource(url) {
  const { url: loaded, element } = unplayed;
  return Boolean(url) && loaded === url && element === soundAudio && soundAudio.getAttribute('src') === url && !soundAudio.error;
}

export function playSoundElement() {
  unplayed = { url: null, element: null };
  return playHeard(soundClock, soundState.pendingSeekStart);
}

// Stops where the file starts, silent at once.
export function rewindSoundElement() {
  soundAudio.pause();
  if (!hasMediaSource(soundAudio)) return;
  if (soundClock.usesGainStage()) silenceGainStage(soundRuntime, true);
  seekSoundElement(0);
}

// Pauses where the listener is (see haltHeard).
export function haltSoundElement() {
  haltHeard(soundClock, 'sound');
}

// The element loops a whole file by itself, except behind a gain stage:
// there this WebKit's own loop races through the file in endless seeks and
// garbles the sound, so the player restarts the file at its heard end.
// On an element a cut loops through its end-of-cut rule; a decoded sound
// ends and loops its cut itself.
export function applyElementLoop(on = state.isLoop) {
  if (endsItsOwnCut(soundAudio)) {
    soundAudio.setPlayRange(soundState.clipStart, soundState.clipEnd);
    soundAudio.loop = Boolean(on);
    return;
  }
  soundAudio.loop = Boolean(on) && isWholeFile(soundState) && !soundClock.usesGainStage();
}
