// One timer for the sound's position: the precise check at the cut end (time
// updates come only every few hundred milliseconds, which would let a cut run
// over by as much) or the wait for buffered sound after the file's end.
let timer = 0;

export function clearCutEndTimer() {
  if (timer) clearTimeout(timer);
  timer = 0;
}

export function scheduleCutEndCheck(delayMs, check) {
  clearCutEndTimer();
  timer = setTimeout(() => {
    timer = 0;
    check();
  }, Math.max(0, delayMs));
}
