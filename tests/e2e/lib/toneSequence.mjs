// Which fixture tone sounds in each window of a recording (50 ms unless
// told), and for how long a tone was heard.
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

export function secondsOf(sequence, frequency, windowS = WINDOW_S) {
  return sequence.filter((f) => f === frequency).length * windowS;
}
