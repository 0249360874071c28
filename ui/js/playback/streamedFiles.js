// Local files played by streaming them from the shell's loopback media
// server: nothing of the file is read into the page, the element reads the
// ranges it needs, and a long file leaves no copy in memory after it played.
// Short files are read through the bridge instead: from memory a short sound
// starts sooner than over the loopback connection.
import { nativeMediaFileSrc } from '../shell/bridge.js';

const STREAMED_URL = /^http:\/\/127\.0\.0\.1:\d+\/[0-9a-f]{32}\//;

// Files from this size on are streamed: the size from which the bridge road
// would make a blob of the file (a data address would take seconds to open).
export const streamingRule = { minBytes: 768 * 1024 };

// path -> bytes, of files asked about lately.
const knownSizes = new Map();
const MAX_KNOWN_SIZES = 512;

// The streamed address of a local file, '' without the server.
export function streamedFileUrl(path) {
  const key = String(path ?? '').trim();
  return key ? nativeMediaFileSrc(key) : '';
}

export function isStreamedFileUrl(url) {
  return typeof url === 'string' && STREAMED_URL.test(url);
}

// The file's size as the server answers it; -1 when it does not serve the
// file (outside the allowed folders, gone) or cannot be reached.
async function servedSize(url) {
  try {
    const response = await fetch(url, { method: 'HEAD' });
    const size = Number(response.headers.get('content-length'));
    return response.ok && Number.isFinite(size) ? size : -1;
  } catch {
    return -1;
  }
}

async function sizeOf(path, url) {
  if (knownSizes.has(path)) return knownSizes.get(path);
  const size = await servedSize(url);
  if (size >= 0) {
    if (knownSizes.size >= MAX_KNOWN_SIZES) knownSizes.delete(knownSizes.keys().next().value);
    knownSizes.set(path, size);
  }
  return size;
}

// The streamed address of a local file that is worth streaming, else ''.
// A player behind a gain stage never streams: there this WebKit does not
// loop or resume a streamed source exactly.
export async function streamedFileUrlFor(path, { behindGainStage = false } = {}) {
  const url = streamedFileUrl(path);
  if (!url || behindGainStage) return '';
  if (streamingRule.minBytes <= 0) return url;
  return (await sizeOf(String(path).trim(), url)) >= streamingRule.minBytes ? url : '';
}

// Gives an element its source. A streamed file is fetched with CORS, so an
// audio graph behind the element hears it (a cross-origin source would feed
// the graph silence); any other address is fetched as before.
export function setElementSource(element, url) {
  if (!element) return;
  const crossOrigin = isStreamedFileUrl(url) ? 'anonymous' : null;
  if (element.crossOrigin !== crossOrigin) element.crossOrigin = crossOrigin;
  element.src = url;
}
