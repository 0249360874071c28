// The samples of a PCM or float WAV file, read in the page. This WebKit
// decodes any file through a media pipeline of its own, which takes tens of
// milliseconds and far longer on a busy machine; a WAV needs no decoder.
const RIFF_HEADER_BYTES = 12;
const FORMAT_PCM = 1;
const FORMAT_FLOAT = 3;
const FORMAT_EXTENSIBLE = 0xfffe;
const MAX_CHANNELS = 8;
// The sample rates an audio buffer can take.
const MIN_RATE = 3000;
const MAX_RATE = 384000;

function tag(view, offset) {
  return String.fromCharCode(view.getUint8(offset), view.getUint8(offset + 1), view.getUint8(offset + 2), view.getUint8(offset + 3));
}

function readFormat(view, body, size) {
  const format = {
    code: view.getUint16(body, true),
    channels: view.getUint16(body + 2, true),
    sampleRate: view.getUint32(body + 4, true),
    blockAlign: view.getUint16(body + 12, true),
    bits: view.getUint16(body + 14, true),
  };
  // The extensible header names its real format first in its sub-format.
  if (format.code === FORMAT_EXTENSIBLE && size >= 26) format.code = view.getUint16(body + 24, true);
  return format;
}

function findChunks(view) {
  let format = null;
  let offset = RIFF_HEADER_BYTES;
  while (offset + 8 <= view.byteLength) {
    const id = tag(view, offset);
    const size = view.getUint32(offset + 4, true);
    const body = offset + 8;
    if (id === 'fmt ' && size >= 16 && body + 16 <= view.byteLength) format = readFormat(view, body, size);
    if (id === 'data') return { format, data: { offset: body, size: Math.min(size, view.byteLength - body) } };
    offset = body + size + (size % 2);
  }
  return { format, data: null };
}

function sampleReader(view, bits, float) {
  if (float) return (p) => view.getFloat32(p, true);
  if (bits === 8) return (p) => (view.getUint8(p) - 128) / 128;
  if (bits === 16) return (p) => view.getInt16(p, true) / 32768;
  if (bits === 24) return (p) => (((view.getUint8(p + 2) << 24) | (view.getUint8(p + 1) << 16) | (view.getUint8(p) << 8)) >> 8) / 8388608;
  return (p) => view.getInt32(p, true) / 2147483648;
}

function isReadable({ code, channels, bits, sampleRate, blockAlign }) {
  const pcm = code === FORMAT_PCM && [8, 16, 24, 32].includes(bits);
  const float = code === FORMAT_FLOAT && bits === 32;
  return (pcm || float) && channels >= 1 && channels <= MAX_CHANNELS && blockAlign === (channels * bits) / 8
    && sampleRate >= MIN_RATE && sampleRate <= MAX_RATE;
}

// { sampleRate, channels: [Float32Array per channel] }, or null for any
// file that is not a plain PCM or float WAV (another decoder reads it).
export function readWavSamples(bytes) {
  const view = new DataView(bytes);
  if (view.byteLength < RIFF_HEADER_BYTES + 8 || tag(view, 0) !== 'RIFF' || tag(view, 8) !== 'WAVE') return null;
  const { format, data } = findChunks(view);
  if (!format || !data || !isReadable(format)) return null;
  const frames = Math.floor(data.size / format.blockAlign);
  if (frames < 1) return null;
  const read = sampleReader(view, format.bits, format.code === FORMAT_FLOAT);
  const step = format.bits / 8;
  const channels = Array.from({ length: format.channels }, () => new Float32Array(frames));
  for (let c = 0; c < format.channels; c += 1) {
    const samples = channels[c];
    let p = data.offset + c * step;
    for (let i = 0; i < frames; i += 1, p += format.blockAlign) samples[i] = read(p);
  }
  return { sampleRate: format.sampleRate, channels };
}
