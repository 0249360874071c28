// A track's cut range as the music player applies it: the sound player's
// rules (playback/cutRange.js), so a cut behaves the same on both players.
import { readCutRange, startPosition, reachedCutEnd, progressPercent } from '../playback/cutRange.js';

export const readBgmCut = readCutRange;
export const bgmStartPosition = startPosition;
export const reachedBgmCutEnd = reachedCutEnd;
export const bgmProgressPercent = progressPercent;

