// Work the page does when it has nothing else to do: never inside a press,
// and not before the shell has been drawn.
// Without idle callbacks, this long after the call.
export const IDLE_FALLBACK_MS = 1000;
// With them, at the latest this long after the call.
export const IDLE_TIMEOUT_MS = 3000;

export function whenPageIdle(run) {
  if (typeof globalThis.requestIdleCallback === 'function') {
    globalThis.requestIdleCallback(() => run(), { timeout: IDLE_TIMEOUT_MS });
    return;
  }
  setTimeout(run, IDLE_FALLBACK_MS);
}
