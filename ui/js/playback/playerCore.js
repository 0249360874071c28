// What the sound player and the music player share: the last request wins,
// the file's length as the element knows it, the cut that cannot be played,
// the start position applied once the element knows its source, and a play
// that is retried once from the item's file. Each player keeps only what
// differs (its element control, its state and its failure texts).
import { cutStartsPastEnd } from './cutRange.js';
import { isStreamedFileUrl } from './streamedFiles.js';
import { StartStalledError, watchForFrozenStart } from './elementStart.js';

// Every start, stop or pause takes a ticket; work that resolves after a
// newer ticket was taken is dropped.
export function createStartTickets() {
  let current = 0;
  return {
    take() {
      current += 1;
      return current;
    },
    isCurrent(ticket) {
      return ticket === current;
    },
    get current() {
      return current;
    },
  };
}

// The element's duration in seconds, 0 while unknown.
export function elementDuration(element) {
  return element && Number.isFinite(element.duration) && element.duration > 0 ? element.duration : 0;
}

// A cut starting at or past the end of its file plays the whole file instead
// of ending at once (an instant stop, or a list stepping on without end).
// Answers whether the cut was dropped.
export function dropCutPastEnd(playerState, duration, label) {
  if (!cutStartsPastEnd(playerState, duration)) return false;
  const { clipStart, clipEnd } = playerState;
  console.warn(`${label} cut starts past the end of its file; playing the whole file`, { clipStart, clipEnd, duration });
  playerState.clipStart = 0;
  playerState.clipEnd = 0;
  if (playerState.pendingSeekStart !== null) playerState.pendingSeekStart = 0;
  return true;
}

// The start position waiting for the element's metadata, clamped to the
// file's length and cleared; null when none waits.
export function takePendingStart(playerState, duration) {
  const pending = playerState.pendingSeekStart;
  if (typeof pending !== 'number' || !Number.isFinite(pending)) return null;
  playerState.pendingSeekStart = null;
  return duration > 0 ? Math.min(pending, duration) : pending;
}

// Plays; on a refusal rebuilds the source once from the item's file and
// starts it again. play, recover (answers whether a source was rebuilt),
// startRecovered and reportFailure belong to the player; isCurrent tells
// whether the start still is the last request.
export async function playWithRecovery(hooks) {
  try {
    await hooks.play();
  } catch (error) {
    await recoverStart(hooks, error);
  }
}

// A streamed start that plays and then stands still (see elementStart.js)
// goes through the recovery of a refused one, from where it was to start:
// the listener heard at most its first few milliseconds. guard wraps the
// recovery (a player marks itself as starting meanwhile).
export function recoverFrozenStart(element, hooks, guard = (recovery) => recovery()) {
  if (!isStreamedFileUrl(element.getAttribute('src')) || element.paused) return;
  watchForFrozenStart(element).then((frozen) => {
    if (!frozen || !hooks.isCurrent()) return;
    guard(() => recoverStart(hooks, new StartStalledError()));
  });
}

// The recovery of a start that failed with error: its source rebuilt once
// and started again, else the failure reported.
export async function recoverStart({ isCurrent, recover, startRecovered, reportFailure }, failure) {
  let lastError = failure;
  if (!isCurrent()) return;
  try {
    const recovered = await recover();
    if (!isCurrent()) return;
    if (recovered) {
      await startRecovered();
      return;
    }
  } catch (error) {
    lastError = error;
  }
  if (isCurrent()) reportFailure(lastError);
}
