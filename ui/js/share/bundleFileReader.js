// Reading a bundle file without ever holding its whole text: the file is
// scanned in slices, everything but its long strings is parsed as JSON, and
// each long string (an attachment's Base64 data, a large manifest) stays in
// the file as a span that is read only when it is needed.

const READ_SLICE_BYTES = 1 << 23;
// Longer strings stay in the file; shorter ones are parsed with the rest.
export const LONG_STRING_BYTES = 1 << 16;
const QUOTE = 0x22;
const BACKSLASH = 0x5c;

async function readBytes(blob) {
  return new Uint8Array(await blob.arrayBuffer());
}

// A JSON string's content as it stands in the file, between its quotes.
export class BundleTextSpan {
  constructor(file, start, end, escaped) {
    this.file = file;
    this.start = start;
    this.end = end;
    // Whether the raw text holds escapes, so it is not its own value.
    this.escaped = escaped;
  }

  get rawLength() {
    return this.end - this.start;
  }

  // The string's value, checked and unescaped as JSON.parse does it.
  async text() {
    const raw = new TextDecoder().decode(await readBytes(this.file.slice(this.start, this.end)));
    return JSON.parse(`"${raw}"`);
  }

  // The raw text from `from` to `to` (offsets into the span).
  async rawSlice(from, to) {
    return readBytes(this.file.slice(this.start + from, this.start + Math.min(to, this.rawLength)));
  }
}

function concatBytes(pieces) {
  const size = pieces.reduce((sum, piece) => sum + piece.length, 0);
  const out = new Uint8Array(size);
  let at = 0;
  for (const piece of pieces) {
    out.set(piece, at);
    at += piece.length;
  }
  return out;
}

// The scan's state between slices: outside strings the bytes go to the
// skeleton; inside one they are gathered until it proves long.
class SkeletonScanner {
  constructor(file, marker) {
    this.file = file;
    this.marker = new TextEncoder().encode(marker);
    this.skeleton = [];
    this.spans = [];
    this.inString = false;
  }

  openString(at) {
    this.inString = true;
    this.stringStart = at;
    this.escaped = false;
    this.afterBackslash = false;
    this.pending = [];
    this.pendingBytes = 0;
  }

  // Content of the open string; copied, so no slice is kept alive by it.
  addContent(chunk, from, to) {
    if (to <= from || this.pending === null) return;
    this.pending.push(chunk.slice(from, to));
    this.pendingBytes += to - from;
    if (this.pendingBytes > LONG_STRING_BYTES) this.pending = null;
  }

  closeString(end) {
    this.inString = false;
    if (this.pending !== null) {
      this.skeleton.push(...this.pending);
    } else {
      // The span stands in the skeleton as a marker string with its number.
      this.skeleton.push(this.marker, new TextEncoder().encode(String(this.spans.length)));
      this.spans.push(new BundleTextSpan(this.file, this.stringStart, end, this.escaped));
    }
    this.pending = null;
  }

  // Finds where the open string ends in `chunk` from `at`: the index of its
  // closing quote, or -1 when it goes on past the chunk.
  stringEnd(chunk, at) {
    let pos = at;
    let backslash = -2;
    for (;;) {
      if (this.afterBackslash) {
        if (pos >= chunk.length) return -1;
        this.afterBackslash = false;
        pos += 1;
      }
      const quote = chunk.indexOf(QUOTE, pos);
      if (backslash !== -1 && backslash < pos) backslash = chunk.indexOf(BACKSLASH, pos);
      if (backslash !== -1 && (quote === -1 || backslash < quote)) {
        this.escaped = true;
        this.afterBackslash = true;
        pos = backslash + 1;
        continue;
      }
      return quote;
    }
  }

  scan(chunk, offset) {
    let at = 0;
    while (at < chunk.length) {
      if (!this.inString) {
        const quote = chunk.indexOf(QUOTE, at);
        const end = quote === -1 ? chunk.length : quote + 1;
        this.skeleton.push(chunk.slice(at, end));
        if (quote === -1) return;
        this.openString(offset + end);
        at = end;
        continue;
      }
      const quote = this.stringEnd(chunk, at);
      if (quote === -1) {
        this.addContent(chunk, at, chunk.length);
        return;
      }
      this.addContent(chunk, at, quote);
      this.closeString(offset + quote);
      at = quote;
      // The closing quote itself belongs to the skeleton.
      this.skeleton.push(chunk.slice(at, at + 1));
      at += 1;
    }
  }
}

function randomMarkerTag() {
  const bytes = new Uint8Array(12);
  globalThis.crypto.getRandomValues(bytes);
  return Array.from(bytes, (byte) => byte.toString(16).padStart(2, '0')).join('');
}

// Parses the file as JSON. Long strings come back as markers; `spanOf`
// answers the span a value stands for, or null for any other value.
// Throws the parser's own error for a text that is not JSON.
export async function parseBundleFile(file) {
  // A random tag, so no text in the file can pose as a marker.
  const prefix = `\u0000bundle-span-${randomMarkerTag()}-`;
  const scanner = new SkeletonScanner(file, JSON.stringify(prefix).slice(1, -1));
  for (let offset = 0; offset < file.size; offset += READ_SLICE_BYTES) {
    scanner.scan(await readBytes(file.slice(offset, offset + READ_SLICE_BYTES)), offset);
  }
  // An unfinished long string leaves its opening quote alone: the parser
  // then refuses the text as it would the whole.
  if (scanner.inString && scanner.pending !== null) scanner.skeleton.push(...scanner.pending);
  const value = JSON.parse(new TextDecoder().decode(concatBytes(scanner.skeleton)));
  const { spans } = scanner;
  const spanOf = (candidate) => {
    if (typeof candidate !== 'string' || !candidate.startsWith(prefix)) return null;
    return spans[Number(candidate.slice(prefix.length))] ?? null;
  };
  return { value, spans, spanOf };
}

// Replaces every marker in `value` by its string, except where `keep` says
// the span is wanted as it is. `keep(parent, key)`.
export async function materializeSpans(value, spanOf, keep = () => false) {
  const pending = [];
  const stack = [value];
  while (stack.length > 0) {
    const node = stack.pop();
    if (node === null || typeof node !== 'object') continue;
    for (const key of Object.keys(node)) {
      const child = node[key];
      const span = spanOf(child);
      let done = null;
      if (span) {
        node[key] = span;
        if (!keep(node, key)) done = span.text().then((text) => { node[key] = text; });
      } else if (child !== null && typeof child === 'object') {
        stack.push(child);
      }
      const keySpan = spanOf(key);
      if (keySpan) {
        done = Promise.all([done, keySpan.text()]).then(([, name]) => {
          const moved = node[key];
          delete node[key];
          node[name] = moved;
        });
      }
      if (done) pending.push(done);
    }
  }
  await Promise.all(pending);
  return value;
}
