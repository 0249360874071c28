// Seeking, starting and halting the sound element so that what is heard
// follows at once, with or without the gain stage behind it.
import { state } from '../shell/state.js';
import { soundAudio, hasMediaSource } from './mediaElements.js';
import { soundState, soundRuntime } from './playbackState.js';
import { silenceGainStage } from './volumeRuntime.js';
import { isWholeFile } from './cutRange.js';
import { playWithStallLimit } from './elementStart.js';
import { heardTime, isHeardClockRunning, noteSeek, noteStartPosition, usesGainStage } from './heardClock.js';

export function seekSoundElement(seconds) {
  // A seek to where the element stands is skipped, unless it is needed to
  // flush what the graph buffered ahead; a seek into a fresh source's first
  // moments would only cut a gap into its start.
  if (Math.abs(soundAudio.currentTime - seconds) < 0.001) {
    if (!usesGainStage()) return;
    if (!isHeardClockRunning()) {
      noteStartPosition(seconds);
      return;
    }
  }
  noteSeek(seconds);
  try {
    soundAudio.currentTime = seconds;
  } catch (error) {
    console.warn('sound seek failed', error);
  }
}

// The source loaded last, until the element is asked to play it.
let unplayedSource = null;

export function noteSourceLoaded(url) {
  unplayedSource = url;
}

// Whether the element holds this source as loaded and positioned, not yet
// played: it then stands where it was put, like a new start's source.
export function holdsUnplayedSource(url) {
  return Boolean(url) && unplayedSource === url && soundAudio.getAttribute('src') === url && !soundAudio.error;
}

export function playSoundElement() {
  unplayedSource = null;
  if (soundState.pendingSeekStart === null) noteStartPosition(soundAudio.currentTime);
  silenceGainStage(soundRuntime, false);
  return playWithStallLimit(soundAudio);
}

// Stops where the file starts, silent at once.
export function rewindSoundElement() {
  soundAudio.pause();
  if (!hasMediaSource(soundAudio)) return;
  if (usesGainStage()) silenceGainStage(soundRuntime, true);
  seekSoundElement(0);
}

// Pauses where the listener is: behind a gain stage the buffered second
// would otherwise go on sounding after the pause. The element may already
// have ended there while its last second still sounds; it then sends no
// pause of its own, so the players hear of it by a pause event of ours.
export function haltSoundElement() {
  const heard = heardTime();
  const endedEarly = usesGainStage() && soundAudio.ended && heard < soundAudio.currentTime - 0.001;
  soundAudio.pause();
  if (!usesGainStage() || !hasMediaSource(soundAudio)) return;
  silenceGainStage(soundRuntime, true);
  if (soundAudio.ended && !endedEarly) return;
  seekSoundElement(heard);
  if (endedEarly) {
    const pause = new soundAudio.ownerDocument.defaultView.Event('pause');
    pause.fromHalt = true;
    soundAudio.dispatchEvent(pause);
  }
}

// The element loops a whole file by itself, except behind a gain stage:
// there this WebKit's own loop races through the file in endless seeks and
// garbles the sound, so the player restarts the file at its heard end.
// A cut always loops through its end-of-cut rule.
export function applyElementLoop(on = state.isLoop) {
  soundAudio.loop = Boolean(on) && isWholeFile(soundState) && !usesGainStage();
}
