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

// This WebKit can also answer a streamed start and report it playing, then
// stand still a few milliseconds into the file for seconds, with no waiting
// event: when its copy of the file on disk is complete before play() comes,
// its player can pause the stream "for buffering" and, with nothing left to
// download, never hear that the buffering is over. A start is watched until
// its time has moved on throughSeconds; standing still for freezeMs before
// that counts as frozen.
// Half a second is far beyond the element's own steps, and leaves time for
// a rebuilt start to be heard within a second and a half of the click.
export const frozenStartRule = { freezeMs: 500, throughSeconds: 1 };

// Answers true when the element, still playing the same source, stood still
// for freezeMs before its time had moved throughSeconds past where it was;
// false once it moved that far, or was paused, ended or given another
// source. A seek under way is no standing still.
export function watchForFrozenStart(element, { freezeMs, throughSeconds } = frozenStartRule) {
  const src = element.getAttribute('src');
  const from = element.currentTime;
  const stepMs = Math.max(10, Math.round(freezeMs / 5));
  return new Promise((resolve) => {
    let last = from;
    let stillSince = Date.now();
    const timer = setInterval(() => {
      if (element.paused || element.ended || element.getAttribute('src') !== src) return finish(false);
      const now = element.currentTime;
      if (now - from >= throughSeconds) return finish(false);
      if (now !== last || element.seeking) {
        last = now;
        stillSince = Date.now();
      } else if (Date.now() - stillSince >= freezeMs) {
        finish(true);
      }
    }, stepMs);
    function finish(frozen) {
      clearInterval(timer);
      resolve(frozen);
    }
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
