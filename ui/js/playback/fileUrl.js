// "file://" address of a local path, for a page running without the bridge.
export function toFileUrl(path) {
  const text = String(path ?? '');
  if (!text) return '';
  if (/^file:/i.test(text)) return text;
  let normalized = text.replace(/\\/g, '/');
  if (!normalized.startsWith('/')) normalized = `/${normalized}`;
  return `file://${encodeURI(normalized).replace(/[?#]/g, encodeURIComponent)}`;
}
