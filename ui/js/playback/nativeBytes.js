// Turning the bridge's answers into bytes.

// Standard Base64 (with "=" padding) into an array buffer; invalid text makes
// the decoder throw and the error goes to the caller.
export function decodeBase64ToArrayBuffer(text) {
  const binary = globalThis.atob(String(text));
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i += 1) bytes[i] = binary.charCodeAt(i);
  return bytes.buffer;
}

// Bytes as standard Base64 (with "=" padding), the compact form for sending
// bytes to the native side. Built in slices: one call per byte would be slow,
// one call for all of them can exceed the engine's argument limit.
const BASE64_SLICE_BYTES = 0x2000;

export function encodeBytesToBase64(bytes) {
  let binary = '';
  for (let at = 0; at < bytes.length; at += BASE64_SLICE_BYTES) {
    binary += String.fromCharCode.apply(null, bytes.subarray(at, at + BASE64_SLICE_BYTES));
  }
  return globalThis.btoa(binary);
}

// Whatever the bridge delivered for a byte answer, as a Uint8Array; numbers
// are stored modulo 256 as a typed byte array does.
export function normalizeNativeBytesPayload(payload) {
  if (payload instanceof Uint8Array) return payload;
  if (payload instanceof ArrayBuffer) return new Uint8Array(payload);
  if (ArrayBuffer.isView(payload)) return new Uint8Array(payload.buffer, payload.byteOffset, payload.byteLength);
  if (Array.isArray(payload)) return Uint8Array.from(payload, Number);
  if (payload && typeof payload === 'object') {
    if (Array.isArray(payload.data)) return Uint8Array.from(payload.data, Number);
    const numbers = Object.values(payload).map(Number).filter(Number.isFinite);
    return Uint8Array.from(numbers);
  }
  return new Uint8Array(0);
}

// A buffer holding exactly the view's bytes.
export function exactArrayBuffer(bytes) {
  if (bytes.byteOffset === 0 && bytes.byteLength === bytes.buffer.byteLength) return bytes.buffer;
  return bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
}
