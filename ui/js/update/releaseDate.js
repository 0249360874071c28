// The release date as the native side answers it: "2025-03-01 8:30:00.25
// +08:00:00" (date, hour without padding, seconds with a fraction, offset
// with seconds). WebKit's own date parsing reads no such text, so it is
// read here into the moment it names.
const RELEASE_DATE = /^(\d{4})-(\d{2})-(\d{2}) (\d{1,2}):(\d{2}):(\d{2})(?:\.(\d+))? ([+-])(\d{2}):(\d{2}):(\d{2})$/;

// A Date, or null for a text of any other form.
export function parseReleaseDateText(text) {
  const match = RELEASE_DATE.exec(typeof text === 'string' ? text.trim() : '');
  if (!match) return null;
  const [, year, month, day, hour, minute, second, fraction = '0', sign, offsetHours, offsetMinutes, offsetSeconds] = match;
  const milliseconds = Math.floor(Number(`0.${fraction}`) * 1000);
  const local = Date.UTC(Number(year), Number(month) - 1, Number(day), Number(hour), Number(minute), Number(second), milliseconds);
  const offset = (Number(offsetHours) * 3600 + Number(offsetMinutes) * 60 + Number(offsetSeconds)) * 1000;
  const date = new Date(local - (sign === '-' ? -offset : offset));
  return Number.isNaN(date.getTime()) ? null : date;
}
