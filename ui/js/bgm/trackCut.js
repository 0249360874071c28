// A track's cut range as the music player applies it: the sound player's
// rules (playback/cutRange.js), so a cut behaves the same on both players.
import { readCutRange, startPosition, reachedCutEnd, progressPercent, MIN_CUT_LENGTH } from '../playback/cutRange.js';

export const readBgmCut = readCutRange;
export const bgmStartPosition = startPosition;
export const reachedBgmCutEnd = reachedCutEnd;
export const bgmProgressPercent = progressPercent;

// A cut that starts at or after the end of its file cannot be played.
export function cutStartsPastEnd(cut, duration) {
  return duration > 0 && cut.clipStart >= duration - MIN_CUT_LENGTH;
}
