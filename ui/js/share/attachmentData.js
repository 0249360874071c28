// An attachment's Base64 data turned into the bytes of a Blob, read from the
// bundle file and decoded a bounded slice at a time, so that neither its
// whole text nor a second copy of its bytes is ever held.
import { BundleTextSpan } from './bundleFileReader.js';

// Whole 4-character groups, so every slice but the last decodes on its own.
export const DECODE_SLICE_CHARS = 1 << 23;

const NOT_BASE64 = /[^A-Za-z0-9+/=]/;
const hasNativeDecoder = () => typeof Uint8Array.fromBase64 === 'function';

class NotBase64Error extends Error {}

function decodeWithAtob(text) {
  const binary = globalThis.atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i += 1) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

// One slice of plain Base64 characters. A slice that is not whole groups of
// the alphabet (white space in it, padding before the end) is refused, and
// the caller decodes the whole text at once instead.
function decodeSlice(text, last) {
  if (!last && (text.length % 4 !== 0 || text.endsWith('='))) throw new NotBase64Error();
  if (hasNativeDecoder()) {
    try {
      return Uint8Array.fromBase64(text, { lastChunkHandling: last ? 'loose' : 'strict' });
    } catch {
      throw new NotBase64Error();
    }
  }
  if (NOT_BASE64.test(text)) throw new NotBase64Error();
  return decodeWithAtob(text);
}

// The forgiving decoder of the whole text, as bundles were always read.
function decodeWhole(text) {
  if (hasNativeDecoder()) return Uint8Array.fromBase64(text);
  return decodeWithAtob(text);
}

const latin1 = new TextDecoder('latin1');

async function spanParts(span) {
  const parts = [];
  for (let at = 0; at < span.rawLength; at += DECODE_SLICE_CHARS) {
    const raw = await span.rawSlice(at, at + DECODE_SLICE_CHARS);
    parts.push(decodeSlice(latin1.decode(raw), at + DECODE_SLICE_CHARS >= span.rawLength));
  }
  return parts;
}

function textParts(text) {
  const parts = [];
  for (let at = 0; at < text.length; at += DECODE_SLICE_CHARS) {
    parts.push(decodeSlice(text.slice(at, at + DECODE_SLICE_CHARS), at + DECODE_SLICE_CHARS >= text.length));
  }
  return parts;
}

// data: the attachment's `data`, a string or a span of the bundle file.
// Throws for text that is not Base64.
export async function attachmentDataBlob(data, type) {
  let parts;
  try {
    parts = data instanceof BundleTextSpan && !data.escaped ? await spanParts(data) : textParts(await textOf(data));
  } catch (error) {
    if (!(error instanceof NotBase64Error)) throw error;
    parts = [decodeWhole(await textOf(data))];
  }
  return new Blob(parts, { type });
}

async function textOf(data) {
  return data instanceof BundleTextSpan ? data.text() : String(data);
}

// Whether the data holds anything to decode.
export function hasAttachmentData(data) {
  if (data instanceof BundleTextSpan) return data.rawLength > 0;
  return typeof data === 'string' && data !== '';
}
