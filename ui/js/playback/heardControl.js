// Seeking, starting and halting a player's element so that what is heard
// follows at once, with or without the gain stage behind it, and the waits
// for the cut end and the file's end as the listener reaches them. Both
// players go through here with their own heard clock (see heardClock.js).
import { hasMediaSource } from './mediaElements.js';
import { silenceGainStage, silenceGainStageAt } from './volumeRuntime.js';
import { CUT_END_TOLERANCE } from './cutRange.js';
import { playWithStallLimit } from './elementStart.js';

export function seekHeard(clock, seconds, label) {
  const audio = clock.runtime.audio;
  // A seek to where the element stands is skipped, unless it is needed to
  // flush what the graph buffered ahead; a seek into a fresh source's first
  // moments would only cut a gap into its start.
  if (Math.abs(audio.currentTime - seconds) < 0.001) {
    if (!clock.usesGainStage()) return;
    if (!clock.isRunning()) {
      clock.noteStartPosition(seconds);
      return;
    }
  }
  clock.noteSeek(seconds);
  try {
    audio.currentTime = seconds;
  } catch (error) {
    console.warn(`${label} seek failed`, error);
  }
}

// pendingStart: the player's start position still waiting for the metadata
// (null when none); the count then begins where that seek lands.
export function playHeard(clock, pendingStart) {
  const audio = clock.runtime.audio;
  if (pendingStart === null) clock.noteStartPosition(audio.currentTime);
  silenceGainStage(clock.runtime, false);
  return playWithStallLimit(audio);
}

// A pause the element will not send by itself; the players' pause handlers
// take it as one of their own halts.
export function sendHaltPause(audio) {
  const pause = new audio.ownerDocument.defaultView.Event('pause');
  pause.fromHalt = true;
  audio.dispatchEvent(pause);
}

// Pauses where the listener is: behind a gain stage the buffered second
// would otherwise go on sounding after the pause. The element may already
// have ended there while its last second still sounds; it then sends no
// pause of its own, so the players hear of it by a pause event of ours.
export function haltHeard(clock, label) {
  const audio = clock.runtime.audio;
  const heard = clock.heardTime();
  const staged = clock.usesGainStage();
  const endedEarly = staged && audio.ended && heard < audio.currentTime - 0.001;
  audio.pause();
  if (!staged || !hasMediaSource(audio)) return;
  silenceGainStage(clock.runtime, true);
  if (audio.ended && !endedEarly) return;
  seekHeard(clock, heard, label);
  if (endedEarly) sendHaltPause(audio);
}

// Behind a gain stage the file "ends" while its last second still sounds;
// the element's pause then is no pause of the player. A halt of ours in
// that second counts.
export function isEarlyEndPause(clock, event) {
  return !event?.fromHalt && clock.usesGainStage() && clock.runtime.audio.ended;
}

// Milliseconds until the listener reaches the cut end. Behind the gain stage
// the cut end also falls silent on the audio clock, exact even when the
// player's timer comes late on a busy machine; the timer then only stops or
// loops the element.
export function msUntilCutEnd(clock, clipEnd) {
  const at = clock.contextTimeAt(clipEnd);
  const silenced = at !== null && silenceGainStageAt(clock.runtime, at);
  const lead = silenced ? 0 : CUT_END_TOLERANCE;
  return ((clipEnd - lead - clock.heardTime()) / clock.playbackRate()) * 1000;
}

// After the element's "ended" behind the gain stage: milliseconds until the
// sound it buffered ahead has been heard.
export function msUntilHeardEnd(clock, duration) {
  const buffered = Math.max(0, (duration || clock.runtime.audio.currentTime) - clock.heardTime());
  return (buffered / clock.playbackRate()) * 1000;
}
