// Runs a callback on the next animation frame (a timer where there is none).
export function requestFrame(callback) {
  const frame = globalThis.window?.requestAnimationFrame;
  if (typeof frame === 'function') frame.call(globalThis.window, callback);
  else setTimeout(callback, 0);
}
