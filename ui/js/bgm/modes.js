// Play modes and which track comes next. Pure functions: the player feeds
// them the candidates and a random source.
export const BGM_MODE_LIST = 0;
export const BGM_MODE_SINGLE = 1;
export const BGM_MODE_SHUFFLE = 2;

const MODE_LABELS = Object.freeze(['列表循环', '单曲循环', '随机播放']);

export function normalizeBgmMode(value) {
  const mode = Number(value);
  return Number.isInteger(mode) && mode >= 0 && mode < MODE_LABELS.length ? mode : BGM_MODE_LIST;
}

export function getBgmModeLabelOf(mode) {
  const number = Number(mode);
  return Number.isInteger(number) && MODE_LABELS[number] ? MODE_LABELS[number] : MODE_LABELS[BGM_MODE_LIST];
}

export function nextBgmMode(mode) {
  return (normalizeBgmMode(mode) + 1) % MODE_LABELS.length;
}

// What follows the end of a track: the same one in repeat-one, else the next.
export function endedDirection(mode) {
  return Number(mode) === BGM_MODE_SINGLE ? 'same' : 'next';
}

function wrap(value, count) {
  return ((value % count) + count) % count;
}

// The position among `count` candidates to play for a step in `direction`
// ("prev", "next" or "same") from `position` (-1 when the current track is
// no candidate); -1 when there is nothing to play. The list wraps at both
// ends; shuffle picks any candidate, possibly the same one.
export function pickStepPosition({ mode, direction, position, count, random = Math.random }) {
  if (!(count > 0)) return -1;
  if (Number(mode) === BGM_MODE_SHUFFLE && (direction === 'prev' || direction === 'next')) {
    return Math.min(count - 1, Math.max(0, Math.floor(random() * count)));
  }
  if (direction === 'same') return position < 0 ? 0 : wrap(position, count);
  if (direction === 'next') return wrap(position + 1, count);
  if (direction === 'prev') return wrap(position - 1, count);
  return -1;
}
