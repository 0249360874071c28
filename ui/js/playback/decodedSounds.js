// The sound player's decoded sounds and the audio context they play on (see
// decodedSoundElement.js). The context is made while the page is idle, at
// start-up (see startupWarmth.js) or after the player's first start, never
// inside a press: making it holds the page for hundreds of milliseconds,
// which a press would wait through. It runs while sounds are played, so a
// decoded start does not wait for it; after a quiet while it lets go of its
// sound-server stream. A sound is decoded at start-up for the shown
// category, or when a press over a playing sound first asks for it; only
// short sounds held in memory are, and the decoded data is kept up to a
// bound of bytes.
import { state } from '../shell/state.js';
import { ByteBoundedCache } from './byteBoundedCache.js';
import { DecodedSoundElement } from './decodedSoundElement.js';
import { applyAudioOutputToContext } from './outputRouting.js';
import { soundAudio } from './mediaElements.js';
import { readWavSamples } from './wavSamples.js';
import { whenPageIdle } from './pageIdle.js';
import { decodeBase64ToArrayBuffer } from './nativeBytes.js';

export const DECODED_MAX_BYTES = 64 * 1024 * 1024;
// Longer sounds would keep their decoded data for nothing.
export const DECODED_MAX_SECONDS = 30;
// Files of the memory road are below this; a larger blob is not decoded.
export const DECODED_MAX_FILE_BYTES = 2 * 1024 * 1024;
// Quiet time after which the context lets go of its stream.
export const CONTEXT_IDLE_MS = 20000;

const DECODABLE_URL = /^(?:data:|blob:)/i;

const runtime = { context: null, idleTimer: null, lastStart: 0, contextAsked: false };
const pending = new Map();
// Addresses that cannot be decoded or are too long to keep.
const refused = new Set();
const MAX_REFUSED = 256;

const decoded = new ByteBoundedCache({
  maxBytes: DECODED_MAX_BYTES,
  isInUse: (element) => element === soundAudio,
  onEvict: (element) => element.release(),
});

function decodedBytes(buffer) {
  return buffer.length * buffer.numberOfChannels * 4;
}

function makeContext() {
  const AudioContextClass = globalThis.AudioContext || globalThis.webkitAudioContext;
  if (typeof AudioContextClass !== 'function') return null;
  try {
    const context = new AudioContextClass();
    applyAudioOutputToContext(context, state.audioOutputDeviceId || 'default').catch(() => {});
    return context;
  } catch (error) {
    console.warn('the decoded sounds have no audio context', error);
    return null;
  }
}

// One timer per quiet period, pushed on by the starts within it.
function checkIdle() {
  runtime.idleTimer = null;
  const quietFor = Date.now() - runtime.lastStart;
  const playing = soundAudio instanceof DecodedSoundElement && !soundAudio.paused;
  if (playing || quietFor < CONTEXT_IDLE_MS) {
    runtime.idleTimer = setTimeout(checkIdle, playing ? CONTEXT_IDLE_MS : CONTEXT_IDLE_MS - quietFor);
    return;
  }
  runtime.context?.suspend?.()?.catch?.(() => {});
}

function armIdleTimer() {
  runtime.lastStart = Date.now();
  if (runtime.idleTimer === null) runtime.idleTimer = setTimeout(checkIdle, CONTEXT_IDLE_MS);
}

// Makes the context now (the page is idle) and keeps it running until the
// player has been quiet a while. Answers whether there is one.
export function openDecodedPlayback() {
  if (!runtime.context) runtime.context = makeContext();
  if (!runtime.context) return false;
  if (runtime.context.state !== 'running') runtime.context.resume?.()?.catch?.(() => {});
  armIdleTimer();
  return true;
}

// Called at every start of the sound player: the context runs from now on
// until the player has been quiet a while. Without one yet, it is made once
// the page is idle again.
export function keepDecodedPlaybackAwake() {
  if (runtime.context) {
    openDecodedPlayback();
    return;
  }
  if (runtime.contextAsked) return;
  runtime.contextAsked = true;
  whenPageIdle(() => openDecodedPlayback());
}

function isRunning() {
  return runtime.context?.state === 'running';
}

function refuse(url) {
  if (refused.size >= MAX_REFUSED) refused.delete(refused.values().next().value);
  refused.add(url);
}

function canDecode(url) {
  return typeof url === 'string' && DECODABLE_URL.test(url) && !refused.has(url);
}

// A WAV's samples go straight into a buffer; any other file, or a WAV the
// context will not take so, goes through the context's decoder.
function bufferOfWav(context, bytes) {
  const wav = typeof context.createBuffer === 'function' ? readWavSamples(bytes) : null;
  if (!wav) return null;
  try {
    const buffer = context.createBuffer(wav.channels.length, wav.channels[0].length, wav.sampleRate);
    wav.channels.forEach((samples, channel) => buffer.getChannelData(channel).set(samples));
    return buffer;
  } catch {
    return null;
  }
}

// A data address is read in the page: a fetch of it goes through the
// network process, slow on a busy machine.
async function bytesOf(url) {
  const base64 = /^data:[^,]*;base64,/i.exec(url);
  if (base64) return decodeBase64ToArrayBuffer(url.slice(base64[0].length));
  return (await fetch(url)).arrayBuffer();
}

async function decode(url) {
  const context = runtime.context;
  try {
    const bytes = await bytesOf(url);
    if (bytes.byteLength > DECODED_MAX_FILE_BYTES) {
      refuse(url);
      return null;
    }
    const buffer = bufferOfWav(context, bytes) ?? (await context.decodeAudioData(bytes));
    // A context let go meanwhile (see forgetDecodedPlayback) plays nothing.
    if (runtime.context !== context) return null;
    if (!(buffer.duration > 0) || buffer.duration > DECODED_MAX_SECONDS) {
      refuse(url);
      return null;
    }
    const element = new DecodedSoundElement({ context, buffer, url });
    decoded.set(url, element, decodedBytes(buffer));
    return element;
  } catch (error) {
    console.warn('decoding a sound failed', error);
    refuse(url);
    return null;
  }
}

// After the sound server came back: a context made before it went away never
// runs again, so the context and the sounds decoded on it go; the next start
// makes a new one. The player no longer plays through any of them.
export function forgetDecodedPlayback() {
  clearTimeout(runtime.idleTimer);
  runtime.idleTimer = null;
  const context = runtime.context;
  runtime.context = null;
  runtime.contextAsked = false;
  pending.clear();
  for (const [url, entry] of [...decoded.entries]) {
    decoded.delete(url);
    entry.value.release();
  }
  context?.close?.()?.catch?.(() => {});
}

// Decodes the sound at url unless it is decoded, being decoded or cannot
// be; answers the decoded sound or null. Needs the context made.
export function prepareDecodedSound(url) {
  if (!runtime.context || !canDecode(url)) return Promise.resolve(null);
  if (decoded.has(url)) return Promise.resolve(decoded.get(url));
  if (pending.has(url)) return pending.get(url);
  const promise = decode(url).finally(() => pending.delete(url));
  pending.set(url, promise);
  return promise;
}

// A context that let go of its stream while a long sound played from an
// element is woken by the press that replaces it (this takes about 5 ms).
function whenRunning() {
  if (isRunning()) return Promise.resolve();
  return Promise.resolve(runtime.context.resume?.()).catch(() => {});
}

// What the road of a press (see pressRoad.js) needs to know of the decoded
// sound for url, known at once.
export function decodedSoundFacts(url) {
  const decodable = Boolean(runtime.context) && canDecode(url);
  return { decodable, decoded: decodable && decoded.has(url), contextRunning: isRunning() };
}

// The decoded sound for a press on a decoded road: null without a context,
// or when the sound is not decoded and the context not running within
// waitMs (see pressRoad.js; the decoding goes on for the next press).
export async function takeDecodedSound(url, waitMs) {
  if (!runtime.context || !canDecode(url)) return null;
  if (decoded.has(url) && isRunning()) return decoded.get(url);
  let timer = null;
  const late = new Promise((resolve) => {
    timer = setTimeout(() => resolve(null), waitMs);
  });
  const ready = Promise.all([prepareDecodedSound(url), whenRunning()]).then(([element]) => (isRunning() ? element : null));
  try {
    return await Promise.race([ready, late]);
  } finally {
    clearTimeout(timer);
  }
}

// Bytes of decoded sound held now.
export function decodedSoundBytes() {
  return decoded.bytes;
}
