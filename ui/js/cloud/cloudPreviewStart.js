// Watching a preview start: a cloud server that does not answer leaves the
// element waiting for good, with its play event sent and nothing heard, so
// a start that has not played within the stall limit is given up.
import { START_STALL_MS } from '../playback/elementStart.js';

export const previewStartRule = { stallMs: START_STALL_MS };

// Answers true when the element, asked to play and still holding the source, has
// not begun playing within the stall limit; false once it plays, is paused,
// fails (its error is its own report) or gets another source.
export function previewStartStalls(element, { stallMs } = previewStartRule) {
  const src = element.getAttribute('src');
  return new Promise((resolve) => {
    const events = { playing: () => finish(false), pause: () => finish(false), error: () => finish(false), emptied: onEmptied };
    const timer = setTimeout(() => finish(element.getAttribute('src') === src), stallMs);
    function onEmptied() {
      if (element.getAttribute('src') !== src) finish(false);
    }
    function finish(stalled) {
      clearTimeout(timer);
      for (const [name, handler] of Object.entries(events)) element.removeEventListener(name, handler);
      resolve(stalled);
    }
    for (const [name, handler] of Object.entries(events)) element.addEventListener(name, handler);
  });
}
