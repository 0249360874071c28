// Progress of a long loop painted about once a frame, not after every item:
// a wait for a frame per item made a run over thousands of sounds take
// seconds while the work itself took milliseconds.
import { nextUiFrame } from '../shell/uiFrame.js';

export const PROGRESS_FRAME_MS = 16;

const now = () => globalThis.performance?.now?.() ?? Date.now();

// paint() sets the texts and renders. The answer is awaited once per item;
// it paints and yields a frame when a frame's time has passed since the last.
export function createProgressPainter(paint) {
  let paintedAt = -Infinity;
  return async () => {
    if (now() - paintedAt < PROGRESS_FRAME_MS) return;
    paint();
    await nextUiFrame();
    paintedAt = now();
  };
}
