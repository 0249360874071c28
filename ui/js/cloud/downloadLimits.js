// How long a cloud download may go without a byte. The native side holds
// the same limit and every other one (speed floor, size cap, deadline); the
// page sends this one along so that a test may shorten it.
export const DOWNLOAD_STALL_MS = 30000;

let stallMs = DOWNLOAD_STALL_MS;

export function downloadStallMs() {
  return stallMs;
}

// Tests only: a stall test must not wait the full product limit. Any value
// that is not a positive number brings the product limit back.
export function setDownloadStallMsForTest(ms) {
  stallMs = Number(ms) > 0 ? Number(ms) : DOWNLOAD_STALL_MS;
}
