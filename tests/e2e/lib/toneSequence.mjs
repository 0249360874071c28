// Which fixture tone sounds in each 50 ms window of a recording, and for how
// long a tone was heard.
import * as rig from '../../../bench/playback-page/audioRig.mjs';

export const WINDOW_S = 0.05;

// Per window: the loudest of the frequencies, or null under the floor.
export function dominant(recording, frequencies, floor = 0.05) {
  return rig.analyse(recording, { windowMs: WINDOW_S * 1000, frequencies }).map((w) => {
    let best = null;
    for (const f of frequencies) if (w.tones[f] > floor && (best === null || w.tones[f] > w.tones[best])) best = f;
    return best;
  });
}

export function secondsOf(sequence, frequency) {
  return sequence.filter((f) => f === frequency).length * WINDOW_S;
}
