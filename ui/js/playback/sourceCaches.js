// Playable addresses of local files read into memory, kept up to a bound
// of bytes (least recently used first out, never an address an element
// plays), so a long file does not stay in memory after it played. Only
// successes are kept: a failed read leaves no entry, so the next request
// reads the file again.
import { hasNativeInvoke, invokeNative } from '../shell/bridge.js';
import { detectAudioMimeType } from './mimeTypes.js';
import { readAudioArrayBufferFromFilePath } from './audioFileRead.js';
import { decodeBase64ToArrayBuffer } from './nativeBytes.js';
import { routedMediaElements } from './mediaElements.js';
import { ByteBoundedCache } from './byteBoundedCache.js';
import { forgetParkedSource } from './soundElementPool.js';

export const SOURCE_CACHE_MAX_BYTES = 24 * 1024 * 1024;

function isPlayedNow(url) {
  return routedMediaElements().some((element) => element?.getAttribute('src') === url);
}

export const audioDataUrlCache = new ByteBoundedCache({ maxBytes: SOURCE_CACHE_MAX_BYTES, isInUse: isPlayedNow });
export const audioDataUrlPending = new Map();
export const audioBlobUrlCache = new ByteBoundedCache({
  maxBytes: SOURCE_CACHE_MAX_BYTES,
  isInUse: isPlayedNow,
  onEvict: (url) => {
    forgetParkedSource(url);
    URL.revokeObjectURL(url);
  },
});
export const audioBlobUrlPending = new Map();
const playableUrlPending = new Map();

// Above this much Base64 text (about 768 KB of audio) a file plays from a
// blob URL made from the same read: this WebKit takes seconds to open a data
// URL of several megabytes, and far less for a blob of the same bytes.
export const DATA_URL_MAX_BASE64_LENGTH = 1024 * 1024;

function trimmedPath(path) {
  return String(path ?? '').trim();
}

// Shares one read per path while it is in flight; the entry goes when the
// read ends either way.
function sharedRead(pending, key, read) {
  if (pending.has(key)) return pending.get(key);
  const promise = read().finally(() => {
    if (pending.get(key) === promise) pending.delete(key);
  });
  pending.set(key, promise);
  return promise;
}

// The file's Base64 text; '' when the read fails (logged) or gives nothing.
async function readBase64(key) {
  try {
    const answer = await invokeNative('read_audio_file_base64', { request: { path: key } });
    return typeof answer?.base64 === 'string' ? answer.base64 : '';
  } catch (error) {
    console.warn('read audio data url failed', error, key);
    return '';
  }
}

function dataUrlOf(key, base64) {
  const url = `data:${detectAudioMimeType(key)};base64,${base64}`;
  audioDataUrlCache.set(key, url, url.length);
  return url;
}

function blobUrlOf(key, buffer) {
  const url = URL.createObjectURL(new Blob([buffer], { type: detectAudioMimeType(key) }));
  audioBlobUrlCache.set(key, url, buffer.byteLength);
  return url;
}

// The file as a data URL, or '' when none can be made. Never rejects.
export function readAudioDataUrlFromFilePath(path) {
  const key = trimmedPath(path);
  if (!key || !hasNativeInvoke()) return Promise.resolve('');
  if (audioDataUrlCache.has(key)) return Promise.resolve(audioDataUrlCache.get(key));
  return sharedRead(audioDataUrlPending, key, async () => {
    const base64 = await readBase64(key);
    return base64 ? dataUrlOf(key, base64) : '';
  });
}

// What the players use: the file read once as Base64 into a data URL, or a
// blob URL when it is large; a URL already made for the path is reused.
// '' when the read gives nothing. Never rejects.
export function readPlayableUrlFromFilePath(path) {
  const key = trimmedPath(path);
  if (!key || !hasNativeInvoke()) return Promise.resolve('');
  if (audioDataUrlCache.has(key)) return Promise.resolve(audioDataUrlCache.get(key));
  if (audioBlobUrlCache.has(key)) return Promise.resolve(audioBlobUrlCache.get(key));
  return sharedRead(playableUrlPending, key, async () => {
    const base64 = await readBase64(key);
    if (base64.length <= DATA_URL_MAX_BASE64_LENGTH) return base64 ? dataUrlOf(key, base64) : '';
    try {
      return blobUrlOf(key, decodeBase64ToArrayBuffer(base64));
    } catch (error) {
      console.warn('read audio data url failed', error, key);
      return '';
    }
  });
}

// A blob URL of the file that an element refused is let go, so the next
// request makes a new one: this WebKit now and then refuses a blob address
// it played before (media error 4), and the same address again at once.
export function forgetRefusedBlobUrl(path, url) {
  const key = trimmedPath(path);
  if (!url || audioBlobUrlCache.get(key) !== url) return;
  audioBlobUrlCache.delete(key);
  forgetParkedSource(url);
  URL.revokeObjectURL(url);
}

// The file as a blob URL; rejects when the file cannot be read.
// afterDataUrlMiss: the Base64 route was just tried for this path and gave
// nothing, so only the byte route is worth asking.
export function ensureBlobAudioUrlFromFilePath(path, { afterDataUrlMiss = false } = {}) {
  const key = trimmedPath(path);
  if (!key) return Promise.resolve('');
  if (audioBlobUrlCache.has(key)) return Promise.resolve(audioBlobUrlCache.get(key));
  return sharedRead(audioBlobUrlPending, key, async () => {
    return blobUrlOf(key, await readAudioArrayBufferFromFilePath(key, { skipBase64: afterDataUrlMiss }));
  });
}
