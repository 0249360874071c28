// Local files played by streaming them from the shell's loopback media
// server: nothing of the file is read into the page, the element reads the
// ranges it needs, and a long file leaves no copy in memory after it played.
import { nativeMediaFileSrc } from '../shell/bridge.js';

const STREAMED_URL = /^http:\/\/127\.0\.0\.1:\d+\/[0-9a-f]{32}\//;

// The streamed address of a local file, '' without the server.
export function streamedFileUrl(path) {
  const key = String(path ?? '').trim();
  return key ? nativeMediaFileSrc(key) : '';
}

export function isStreamedFileUrl(url) {
  return typeof url === 'string' && STREAMED_URL.test(url);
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
