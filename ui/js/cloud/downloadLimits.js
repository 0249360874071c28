// How long a cloud download may go without a byte, and how large it may be.
export const DOWNLOAD_STALL_MS = 30000;
export const DOWNLOAD_SIZE_CAP = 50 * 1024 * 1024;

let stallMs = DOWNLOAD_STALL_MS;

export function downloadStallMs() {
  return stallMs;
}

// Tests only: a stall test must not wait the full product limit. Any value
// that is not a positive number brings the product limit back.
export function setDownloadStallMsForTest(ms) {
  stallMs = Number(ms) > 0 ? Number(ms) : DOWNLOAD_STALL_MS;
}
