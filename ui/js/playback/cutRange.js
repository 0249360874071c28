// A sound's cut range, as the player applies it.

// The timeupdate test stops this much before the cut end.
export const CUT_END_TOLERANCE = 0.02;
// A cut shorter than this has no usable end: its end test would fire at its
// own start and restart the sound without end.
export const MIN_CUT_LENGTH = 0.05;

function finiteOrZero(value) {
  const number = typeof value === 'number' ? value : Number(value);
  return Number.isFinite(number) ? number : 0;
}

// { clipStart, clipEnd } in seconds; clipEnd 0 means no cut end.
export function readCutRange(range) {
  if (!Array.isArray(range) || range.length !== 2) return { clipStart: 0, clipEnd: 0 };
  const clipStart = Math.max(0, finiteOrZero(range[0]));
  const end = finiteOrZero(range[1]);
  return { clipStart, clipEnd: end > clipStart + MIN_CUT_LENGTH ? end : 0 };
}

export function hasCutEnd(clipStart, clipEnd) {
  return clipEnd > clipStart;
}

export function startPosition({ clipStart, clipEnd }, startAt) {
  if (typeof startAt !== 'number' || !Number.isFinite(startAt)) return clipStart;
  const upper = hasCutEnd(clipStart, clipEnd) ? clipEnd : Number.POSITIVE_INFINITY;
  return Math.min(upper, Math.max(clipStart, startAt));
}

export function clipLength({ clipStart, clipEnd }, duration) {
  return hasCutEnd(clipStart, clipEnd) ? clipEnd - clipStart : duration;
}

export function progressPercent(currentTime, cut, duration) {
  const length = clipLength(cut, duration);
  if (!(length > 0)) return 0;
  return Math.max(0, Math.min(100, ((currentTime - cut.clipStart) / length) * 100));
}

export function reachedCutEnd(currentTime, { clipStart, clipEnd }) {
  return hasCutEnd(clipStart, clipEnd) && currentTime >= clipEnd - CUT_END_TOLERANCE;
}

// A cut is whole-file when it neither starts late nor ends early; only then
// can the element loop by itself.
export function isWholeFile({ clipStart, clipEnd }) {
  return clipStart <= 0 && !hasCutEnd(clipStart, clipEnd);
}

// A cut that starts at or after the end of its file cannot be played.
export function cutStartsPastEnd({ clipStart }, duration) {
  return duration > 0 && clipStart >= duration - MIN_CUT_LENGTH;
}
