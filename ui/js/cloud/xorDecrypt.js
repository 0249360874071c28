// The manifest is Base64 of its UTF-8 bytes XORed with a repeating key.
const ALPHABET = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';
const VALUE_OF = new Map(Array.from(ALPHABET, (ch, i) => [ch, i]));

// Strict decode: white space ignored, padding optional but complete when present.
export function decodeBase64Strict(text) {
  const compact = String(text).replace(/[\t\n\f\r ]/g, '');
  const padMatch = /=*$/.exec(compact);
  const body = compact.slice(0, compact.length - padMatch[0].length);
  const pad = padMatch[0].length;
  if (pad > 2 || body.length % 4 === 1) throw new Error('invalid base64 length');
  if (pad && (body.length + pad) % 4 !== 0) throw new Error('incomplete base64 padding');
  const bytes = new Uint8Array(Math.floor((body.length * 6) / 8));
  let bits = 0;
  let acc = 0;
  let out = 0;
  for (const ch of body) {
    const value = VALUE_OF.get(ch);
    if (value === undefined) throw new Error(`invalid base64 character: ${ch}`);
    acc = ((acc << 6) | value) & 0xffffff;
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes[out++] = (acc >> bits) & 0xff;
    }
  }
  return bytes;
}

export function xorDecrypt(encrypted, key) {
  try {
    const bytes = decodeBase64Strict(encrypted);
    const keyBytes = new TextEncoder().encode(key);
    if (!keyBytes.length) throw new Error('empty key');
    for (let i = 0; i < bytes.length; i += 1) bytes[i] ^= keyBytes[i % keyBytes.length];
    return new TextDecoder('utf-8').decode(bytes);
  } catch (error) {
    console.error('Decryption failed:', error);
    return null;
  }
}
