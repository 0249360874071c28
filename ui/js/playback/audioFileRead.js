// Reading a whole audio file the page knows by its absolute path.
import { hasNativeInvoke, invokeNative } from '../shell/bridge.js';
import { decodeBase64ToArrayBuffer, exactArrayBuffer, normalizeNativeBytesPayload } from './nativeBytes.js';
import { toFileUrl } from './fileUrl.js';

function readRequest(filePath) {
  return { request: { path: filePath } };
}

// The byte-array route alone; rejects with the native error text.
export async function readAudioBytesFromFilePath(filePath) {
  const payload = await invokeNative('read_audio_file_bytes', readRequest(filePath));
  const bytes = normalizeNativeBytesPayload(payload);
  if (!bytes.length) throw new Error('empty_audio_bytes');
  return exactArrayBuffer(bytes);
}

// Base64 first (the cheaper answer to carry over the bridge), bytes when that
// gives nothing. skipBase64: the caller already saw the Base64 route fail.
export async function readAudioArrayBufferFromFilePath(filePath, { skipBase64 = false } = {}) {
  if (!filePath) throw new Error('missing_file_path');
  if (hasNativeInvoke()) {
    if (!skipBase64) {
      try {
        const answer = await invokeNative('read_audio_file_base64', readRequest(filePath));
        const base64 = answer?.base64;
        if (typeof base64 === 'string' && base64) return decodeBase64ToArrayBuffer(base64);
      } catch (error) {
        console.warn('read_audio_file_base64 failed, fallback to bytes', error, { filePath });
      }
    }
    return readAudioBytesFromFilePath(filePath);
  }
  const response = await fetch(toFileUrl(filePath));
  if (!response.ok) throw new Error(`audio_fetch_failed:${response.status}`);
  return response.arrayBuffer();
}

// A URL's body, for sources that are already addresses.
export async function readAudioArrayBufferFromSource(url) {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`audio_fetch_failed:${response.status}`);
  return response.arrayBuffer();
}
