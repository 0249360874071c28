// Starting a media element without waiting forever.
//
// This WebKit can leave a streamed source waiting for data it never asks for
// again (seen on a source reused after a stop); its play() then stays
// unanswered and the player would hang on that start. A start that still
// waits after a while, with the element's time standing still, is refused so
// that the player's recovery loads the source afresh.
export const START_STALL_MS = 2500;
// HAVE_FUTURE_DATA: the element can play on from where it stands.
export const READY_TO_PLAY = 3;

export class StartStalledError extends Error {
  constructor() {
    super('the media element waited for data that never came');
    this.name = 'StartStalledError';
  }
}

// Whether a loaded source can be played again without loading it afresh.
export function canReuseLoadedSource(element, url) {
  return element.getAttribute('src') === url && !element.error && element.readyState >= READY_TO_PLAY;
}

// Calls play() and answers as it does, unless the element reported waiting
// (or stalled) and then did not play for stallMs: refused when its time stood
// still meanwhile, taken as started when the time moved on (it plays, only
// its answer is missing).
export function playWithStallLimit(element, stallMs = START_STALL_MS) {
  const started = element.play();
  if (!started || typeof started.then !== 'function') return Promise.resolve(started);
  return new Promise((resolve, reject) => {
    let timer = null;
    let timeAtWait = 0;
    const events = { waiting: arm, stalled: arm, playing: disarm };
    function cleanup() {
      clearTimeout(timer);
      for (const [name, handler] of Object.entries(events)) element.removeEventListener(name, handler);
    }
    function check() {
      cleanup();
      if (element.currentTime !== timeAtWait) resolve();
      else reject(new StartStalledError());
    }
    function arm() {
      if (timer !== null) return;
      timeAtWait = element.currentTime;
      timer = setTimeout(check, stallMs);
    }
    function disarm() {
      clearTimeout(timer);
      timer = null;
    }
    for (const [name, handler] of Object.entries(events)) element.addEventListener(name, handler);
    started.then(
      (value) => {
        cleanup();
        resolve(value);
      },
      (error) => {
        cleanup();
        reject(error);
      },
    );
  });
}

// Play is asked for only once the element knows its source and stands at
// the player's start position. Played before, the file's first moments
// sound before the seek to a cut start lands; and behind a gain stage this
// WebKit races the source ahead before its metadata is reported, then jumps
// back to the start by itself, which can swallow a short sound whole. The
// player's metadata handler asks for the seek; a source that never answers
// is played after a while anyway and fails there in the open.
export const START_POSITION_WAIT_MS = 3000;

function isPositioned(element, playerState) {
  return element.readyState >= 1 && playerState.pendingSeekStart === null && !element.seeking;
}

export function waitForStartPosition(element, playerState) {
  if (isPositioned(element, playerState)) return Promise.resolve();
  return new Promise((resolve) => {
    const events = ['loadedmetadata', 'seeked', 'error'];
    const finish = () => {
      clearTimeout(timer);
      for (const name of events) element.removeEventListener(name, check);
      resolve();
    };
    const check = (event) => {
      if (event.type === 'error' || isPositioned(element, playerState)) finish();
    };
    const timer = setTimeout(finish, START_POSITION_WAIT_MS);
    for (const name of events) element.addEventListener(name, check);
  });
}
