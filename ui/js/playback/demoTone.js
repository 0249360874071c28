// The generated tone that stands in for a named item with no audio at all.
const SAMPLE_RATE = 22050;

function writeText(view, offset, text) {
  for (let i = 0; i < text.length; i += 1) view.setUint8(offset + i, text.charCodeAt(i));
}

export function demoToneFrequency(seed) {
  return 160 + 22 * seed;
}

// A mono 16-bit PCM WAV of frames samples, each from sampleAt(seconds).
function buildMonoWavBytes(frames, sampleAt) {
  const buffer = new ArrayBuffer(44 + 2 * frames);
  const view = new DataView(buffer);
  writeText(view, 0, 'RIFF');
  view.setUint32(4, 36 + 2 * frames, true);
  writeText(view, 8, 'WAVE');
  writeText(view, 12, 'fmt ');
  view.setUint32(16, 16, true);
  view.setUint16(20, 1, true);
  view.setUint16(22, 1, true);
  view.setUint32(24, SAMPLE_RATE, true);
  view.setUint32(28, SAMPLE_RATE * 2, true);
  view.setUint16(32, 2, true);
  view.setUint16(34, 16, true);
  writeText(view, 36, 'data');
  view.setUint32(40, 2 * frames, true);
  for (let i = 0; i < frames; i += 1) {
    const value = sampleAt(i / SAMPLE_RATE);
    view.setInt16(44 + 2 * i, Math.trunc(Math.max(-1, Math.min(1, value)) * 32767), true);
  }
  return new Uint8Array(buffer);
}

// A tone and its lower octave, rising in over half a second and fading to a
// quarter by the end.
export function buildDemoWavBytes(seed = 1, seconds = 8) {
  const f = demoToneFrequency(seed);
  return buildMonoWavBytes(Math.round(SAMPLE_RATE * seconds), (t) => {
    const envelope = Math.min(1, 2 * t) * Math.max(0.25, 1 - t / seconds);
    return (0.16 * Math.sin(2 * Math.PI * f * t) + 0.08 * Math.sin(2 * Math.PI * (f / 2) * t)) * envelope;
  });
}

// Twenty milliseconds of silence.
export function buildSilentWavBytes() {
  return buildMonoWavBytes(Math.round(SAMPLE_RATE / 50), () => 0);
}

// A new blob URL on every call.
export function createDemoAudioUrl(seed = 1, seconds = 8) {
  return URL.createObjectURL(new Blob([buildDemoWavBytes(seed, seconds)], { type: 'audio/wav' }));
}
