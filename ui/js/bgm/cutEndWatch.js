// The precise end of a track's cut. Time updates come only every few hundred
// milliseconds, which would let a cut run on by as much; a timer aimed at
// the cut end checks the position in between.
import { bgmState } from './bgmState.js';
import { reachedBgmCutEnd } from './trackCut.js';
import { bgmAudio } from './playbackPort.js';
import { handleBgmEnded } from './player.js';
import { CUT_END_TOLERANCE } from '../playback/cutRange.js';

let watch = 0;

export function stopBgmCutEndWatch() {
  if (watch) clearTimeout(watch);
  watch = 0;
}

function isRunning() {
  return bgmState.currentId !== null && bgmState.currentId !== undefined && !bgmAudio.paused;
}

// Answers whether the end was reached (and handled).
export function checkBgmCutEnd() {
  if (!isRunning() || !reachedBgmCutEnd(bgmAudio.currentTime, bgmState)) return false;
  stopBgmCutEndWatch();
  handleBgmEnded();
  return true;
}

export function armBgmCutEndWatch() {
  stopBgmCutEndWatch();
  if (!isRunning() || bgmState.pendingSeekStart !== null || !(bgmState.clipEnd > bgmState.clipStart)) return;
  const rate = bgmAudio.playbackRate > 0 ? bgmAudio.playbackRate : 1;
  const remaining = (bgmState.clipEnd - CUT_END_TOLERANCE - bgmAudio.currentTime) / rate;
  watch = setTimeout(() => {
    watch = 0;
    if (!checkBgmCutEnd()) armBgmCutEndWatch();
  }, Math.max(0, remaining * 1000));
}
