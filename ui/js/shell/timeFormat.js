// Time texts of the players, the recorder and lists.

function pad2(value) {
  return String(value).padStart(2, '0');
}

function minutesAndSeconds(totalSeconds) {
  const whole = Math.floor(totalSeconds);
  return `${pad2(Math.floor(whole / 60))}:${pad2(whole % 60)}`;
}

// Whole minutes (not capped at 59) and floored seconds; "00:00" for a
// non-number or a value of 0 or less.
export function formatBgmTime(seconds) {
  const value = typeof seconds === 'number' ? seconds : Number.NaN;
  if (!Number.isFinite(value) || value <= 0) return '00:00';
  return minutesAndSeconds(value);
}

export function formatRecorderTime(ms) {
  const value = typeof ms === 'number' && Number.isFinite(ms) ? ms : 0;
  return minutesAndSeconds(Math.max(0, value) / 1000);
}

// Local date and time as "YYYY-MM-DD HH:MM"; "--" when there is no valid date.
export function formatDateTime(value) {
  if (value === null || value === undefined || value === '') return '--';
  const date = value instanceof Date ? value : new Date(value);
  if (Number.isNaN(date.getTime())) return '--';
  const year = String(date.getFullYear()).padStart(4, '0');
  return `${year}-${pad2(date.getMonth() + 1)}-${pad2(date.getDate())} ${pad2(date.getHours())}:${pad2(date.getMinutes())}`;
}
