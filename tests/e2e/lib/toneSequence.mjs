// Which fixture tone sounds in each window of a recording (50 ms unless
// told), and for how long a tone was heard.
//
// Durations are counted in whole windows and compared as whole
// milliseconds, never as sums or products of float seconds: 13 windows of
// 0.05 s summed give 0.6500000000000001, and |0.65 - 0.5| is
// 0.15000000000000002, so a limit of ±0.15 s would act as ±0.10 s.
import * as rig from '../../../bench/playback-page/audioRig.mjs';

export const WINDOW_S = 0.05;

// Per window: the loudest of the frequencies, or null under the floor.
export function dominant(recording, frequencies, floor = 0.05, windowS = WINDOW_S) {
  return rig.analyse(recording, { windowMs: windowS * 1000, frequencies }).map((w) => {
    let best = null;
    for (const f of frequencies) if (w.tones[f] > floor && (best === null || w.tones[f] > w.tones[best])) best = f;
    return best;
  });
}

/** A time written in seconds as whole milliseconds. */
export function wholeMs(seconds) {
  return Math.round(seconds * 1000);
}

/** Whole windows in which the sequence holds the frequency. */
export function windowsOf(sequence, frequency) {
  return sequence.filter((f) => f === frequency).length;
}

/** How long a count of whole windows lasts, in whole milliseconds. */
export function windowsMs(windows, windowS = WINDOW_S) {
  return windows * wholeMs(windowS);
}

/** Whether a count of whole windows lasts `seconds`, give or take `tolerance` seconds. */
export function lastsAbout(windows, seconds, tolerance, windowS = WINDOW_S) {
  return Math.abs(windowsMs(windows, windowS) - wholeMs(seconds)) <= wholeMs(tolerance);
}

export function lastsAtLeast(windows, seconds, windowS = WINDOW_S) {
  return windowsMs(windows, windowS) >= wholeMs(seconds);
}

export function lastsAtMost(windows, seconds, windowS = WINDOW_S) {
  return windowsMs(windows, windowS) <= wholeMs(seconds);
}

/** Seconds of the frequency, for messages (compare with the functions above). */
export function secondsOf(sequence, frequency, windowS = WINDOW_S) {
  return windowsMs(windowsOf(sequence, frequency), windowS) / 1000;
}

/**
 * Runs of one value in a sequence of per-window values: { value, from (the
 * first window's index), windows (how many) }.
 */
export function runsOf(sequence) {
  const runs = [];
  sequence.forEach((value, index) => {
    const last = runs.at(-1);
    if (last && last.value === value) last.windows += 1;
    else runs.push({ value, from: index, windows: 1 });
  });
  return runs;
}
