// The live level bars and the running time of a recording.
import { recorderState, recorderRuntime, restingWaveform, WAVEFORM_BAR_COUNT } from './recorderState.js';
import { rerenderRecorderIfShown } from './feedback.js';

export const RECORDER_TICK_MS = 160;
const INNER_BARS = WAVEFORM_BAR_COUNT - 2;
const MIN_BAR = 6;
const MAX_BAR = 28;

// 128 frequency values (0..255) to 18 inner bars of 6..28 between ends of 3.
export function waveformFromFrequencies(values) {
  const step = Math.max(1, Math.floor(values.length / INNER_BARS));
  const bars = [3];
  for (let i = 0; i < INNER_BARS; i += 1) {
    let sum = 0;
    for (let j = i * step; j < i * step + step; j += 1) sum += values[j] ?? 0;
    const height = Math.round((sum / step / 255) * MAX_BAR);
    bars.push(Math.min(MAX_BAR, Math.max(MIN_BAR, height)));
  }
  bars.push(3);
  return bars;
}

function randomWaveform() {
  return [3, ...Array.from({ length: INNER_BARS }, () => 6 + Math.round(Math.random() * 18)), 3];
}

export function updateRecorderWaveform() {
  const { analyser } = recorderRuntime;
  if (!analyser) {
    recorderState.waveform = randomWaveform();
    return;
  }
  const values = new Uint8Array(analyser.frequencyBinCount || 128);
  analyser.getByteFrequencyData(values);
  recorderState.waveform = waveformFromFrequencies(values);
}

export function resetRecorderWaveform() {
  recorderState.waveform = restingWaveform();
}

// The recorded time: the native capture's or the recorder's own count of
// recorded samples when one is kept, else the wall clock since the (shifted) start.
function countedMs() {
  if (recorderRuntime.nativeWatch) return Math.round(recorderRuntime.nativeWatch.elapsedMs());
  const recorder = recorderRuntime.recorder;
  if (typeof recorder?.elapsedMs === 'function') return Math.round(recorder.elapsedMs());
  return Date.now() - recorderRuntime.startAt;
}

// The count freezes at the moment of the stop, not at the last tick, so a
// pause never loses the time since that tick.
export function stopRecorderTicker() {
  if (recorderRuntime.tickTimer === null) return;
  clearInterval(recorderRuntime.tickTimer);
  recorderRuntime.tickTimer = null;
  recorderState.timeMs = countedMs();
}

// The count goes on from the time already recorded, so a pause is not counted.
export function startRecorderTicker() {
  stopRecorderTicker();
  recorderRuntime.startAt = Date.now() - recorderState.timeMs;
  recorderRuntime.tickTimer = setInterval(() => {
    recorderState.timeMs = countedMs();
    updateRecorderWaveform();
    rerenderRecorderIfShown();
  }, RECORDER_TICK_MS);
}
