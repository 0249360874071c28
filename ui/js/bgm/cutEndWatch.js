// The precise end of a track's cut, and of a track heard behind the gain
// stage. Time updates come only every few hundred milliseconds, which would
// let a cut run on by as much; a timer aimed at the cut end checks the heard
// position in between.
import { bgmState } from './bgmState.js';
import { reachedBgmCutEnd } from './trackCut.js';
import { bgmAudio, bgmClock } from './playbackPort.js';
import { handleBgmEnded } from './player.js';
import { sameTrackIndex } from './playlist.js';
import { msUntilCutEnd, msUntilHeardEnd } from '../playback/heardControl.js';

let watch = 0;
let endWait = 0;

function clearWatch() {
  if (watch) clearTimeout(watch);
  watch = 0;
}

export function stopBgmCutEndWatch() {
  clearWatch();
  if (endWait) clearTimeout(endWait);
  endWait = 0;
}

function isRunning() {
  return bgmState.currentId !== null && bgmState.currentId !== undefined && !bgmAudio.paused;
}

// Answers whether the end was reached (and handled).
export function checkBgmCutEnd() {
  if (!isRunning() || !reachedBgmCutEnd(bgmClock.heardTime(), bgmState)) return false;
  stopBgmCutEndWatch();
  handleBgmEnded();
  return true;
}

export function armBgmCutEndWatch() {
  clearWatch();
  if (!isRunning() || bgmState.pendingSeekStart !== null || !(bgmState.clipEnd > bgmState.clipStart)) return;
  watch = setTimeout(() => {
    watch = 0;
    if (!checkBgmCutEnd()) armBgmCutEndWatch();
  }, Math.max(0, msUntilCutEnd(bgmClock, bgmState.clipEnd)));
}

// Behind the gain stage the element ends while its last second still
// sounds: the track ends once that second is heard (at its cut end, when
// that comes first), unless another start or a pause came meanwhile.
export function endBgmTrackWhenHeard(duration) {
  stopBgmCutEndWatch();
  const endedId = bgmState.currentId;
  const { clipStart, clipEnd } = bgmState;
  const end = clipEnd > clipStart && !(clipEnd > duration) ? clipEnd : duration;
  endWait = setTimeout(() => {
    endWait = 0;
    if (sameTrackIndex(bgmState.currentId, endedId) && bgmAudio.ended) handleBgmEnded();
  }, Math.max(0, msUntilHeardEnd(bgmClock, end)));
}
