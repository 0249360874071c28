// The peak series the view draws: the native answer scaled again, the
// in-page statistic over decoded channels, and the placeholder shape.
import { WAVEFORM_BUCKET_COUNT } from './waveformState.js';

const SMOOTHING_WEIGHTS = [1, 2, 4, 2, 1];
const IN_PAGE_FRAMES_PER_BUCKET = 180;

function clamp(value, low, high) {
  return Math.min(high, Math.max(low, value));
}

export function smoothWaveformPeaks(peaks, passes = 1) {
  let series = Array.from(peaks ?? [], Number);
  for (let pass = 0; pass < passes; pass += 1) {
    const previous = series;
    series = previous.map((own, i) => {
      let sum = 0;
      let weight = 0;
      for (let k = -2; k <= 2; k += 1) {
        const value = previous[i + k];
        if (!Number.isFinite(value)) continue;
        sum += value * SMOOTHING_WEIGHTS[k + 2];
        weight += SMOOTHING_WEIGHTS[k + 2];
      }
      if (weight > 0) return sum / weight;
      return Number.isFinite(own) ? own : 0;
    });
  }
  return series.map((value) => clamp(value, 0.02, 1));
}

export function buildEditorWaveformPeaks(count = WAVEFORM_BUCKET_COUNT) {
  const values = [];
  for (let i = 0; i < count; i += 1) {
    const r = count === 1 ? 0 : i / (count - 1);
    const envelope = 0.42 + 0.18 * Math.sin(r * Math.PI);
    const texture = 0.14 * Math.sin(i / 10) + 0.08 * Math.cos(i / 23 + 0.8) + 0.05 * Math.sin(i / 37 + 1.6);
    values.push(clamp(envelope + texture, 0.08, 1));
  }
  return smoothWaveformPeaks(values, 2);
}

function scaledToLoudest(values, factor = 1) {
  const loudest = values.reduce((most, value) => Math.max(most, value), 0);
  const smoothed = smoothWaveformPeaks(values.map((value) => clamp(value / loudest, 0, 1)), 2);
  return smoothed.map((value) => clamp(value * factor, 0.04, 1));
}

// The native answer is smoothed again here, four passes in all.
export function normalizeExternalWaveformPeaks(peaks, fallbackCount = WAVEFORM_BUCKET_COUNT) {
  const values = Array.from(Array.isArray(peaks) ? peaks : [], (value) => (Number.isFinite(value) ? value : 0));
  const loudest = values.reduce((most, value) => Math.max(most, value), 0);
  if (!values.length || !(loudest > 0)) return buildEditorWaveformPeaks(fallbackCount);
  return scaledToLoudest(values);
}

function channelsWithData(audioBuffer) {
  const channels = [];
  const count = Number(audioBuffer?.numberOfChannels) || 0;
  for (let c = 0; c < count; c += 1) {
    const data = audioBuffer.getChannelData(c);
    if (data && data.length) channels.push(data);
  }
  return channels;
}

// At most 359 frames a bucket are looked at, whatever the file's length.
export function computeWaveformPeaks(audioBuffer, bucketCount = WAVEFORM_BUCKET_COUNT) {
  const channels = channelsWithData(audioBuffer);
  if (!channels.length) return buildEditorWaveformPeaks(bucketCount);
  const frames = Math.min(...channels.map((data) => data.length));
  const block = Math.max(1, Math.floor(frames / bucketCount));
  const levels = [];
  for (let b = 0; b < bucketCount; b += 1) {
    const start = b * block;
    const end = Math.min(frames, start + block);
    const step = Math.max(1, Math.floor((end - start) / IN_PAGE_FRAMES_PER_BUCKET));
    let peak = 0;
    let squares = 0;
    let visited = 0;
    for (let frame = start; frame < end; frame += step) {
      let sum = 0;
      // A non-finite sample is silence, never the loudest value of the file.
      for (const data of channels) sum += Number.isFinite(data[frame]) ? Math.abs(data[frame]) : 0;
      const value = sum / channels.length;
      peak = Math.max(peak, value);
      squares += value * value;
      visited += 1;
    }
    const rms = visited ? Math.sqrt(squares / visited) : 0;
    levels.push(Math.max(0.72 * peak, 1.18 * rms));
  }
  const loudest = levels.reduce((most, value) => Math.max(most, value), 0);
  if (!(loudest > 0)) return buildEditorWaveformPeaks(bucketCount);
  return scaledToLoudest(levels, 1.04);
}
