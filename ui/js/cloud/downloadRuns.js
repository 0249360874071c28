// The downloads running in this page and why the last one of an entry
// failed; kept while the page runs, never stored.
const running = new Map(); // entry -> native download id
const failures = new WeakMap();
const cancelled = new WeakSet();

export function isDownloadRunning(entry) {
  return running.has(entry);
}

export function runningDownloadId(entry) {
  return running.get(entry) ?? '';
}

export function markDownloadRunning(entry, downloadId) {
  running.set(entry, downloadId);
  cancelled.delete(entry);
  failures.delete(entry);
}

export function markDownloadEnded(entry, failure = '') {
  running.delete(entry);
  if (failure) failures.set(entry, failure);
}

export function markDownloadCancelled(entry) {
  cancelled.add(entry);
}

export function wasDownloadCancelled(entry) {
  return cancelled.has(entry);
}

export function downloadFailureText(entry) {
  return failures.get(entry) ?? '';
}
