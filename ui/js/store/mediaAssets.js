// Saving audio bytes into the media folder of the native store.
import { hasNativeInvoke, invokeNative, nativeMediaUploadUrl } from '../shell/bridge.js';
import { asText, isPlainRecord } from './values.js';
import { uploadBodyOf, uploadMediaBody } from './mediaUpload.js';

// The command road, for a shell without the upload address: the bytes as an
// array of numbers, which costs time and memory in proportion to the file.
async function saveThroughCommand(kind, body, filename) {
  const buffer = typeof body.arrayBuffer === 'function' ? await body.arrayBuffer() : body;
  const view = ArrayBuffer.isView(buffer) ? new Uint8Array(buffer.buffer, buffer.byteOffset, buffer.byteLength) : new Uint8Array(buffer);
  return invokeNative('save_media_asset', { request: { kind, filename, bytes: Array.from(view) } });
}

// kind: "sound", "bgm", "recording" or another (saved under "misc");
// fileLike: a Blob, File, ArrayBuffer or typed array. options.onProgress
// (sentBytes, totalBytes) follows a long save. Answers { mediaPath,
// filePath } or null; never throws.
export async function saveMediaAsset(kind, fileLike, filename, { onProgress } = {}) {
  if (!fileLike || !hasNativeInvoke()) return null;
  const request = { kind: asText(kind), filename: asText(filename || fileLike.name) };
  try {
    // Anything else that can give its bytes gives them once, here.
    const body = uploadBodyOf(fileLike) ?? (typeof fileLike.arrayBuffer === 'function' ? await fileLike.arrayBuffer() : null);
    if (!body) return null;
    const uploadUrl = nativeMediaUploadUrl();
    const answer = uploadUrl
      ? await uploadMediaBody(uploadUrl, request.kind, body, request.filename, onProgress)
      : await saveThroughCommand(request.kind, body, request.filename);
    if (!isPlainRecord(answer)) return null;
    return { mediaPath: asText(answer.mediaPath), filePath: asText(answer.filePath) };
  } catch (error) {
    console.error('save_media_asset failed', error);
    return null;
  }
}

// A file the native side can read itself (a dropped path) is copied there,
// on a worker thread; the page only learns the result. Answers { mediaPath,
// filePath } or null; never throws.
export async function importMediaFile(kind, path) {
  if (!path || !hasNativeInvoke()) return null;
  try {
    const answer = await invokeNative('import_media_file', { request: { kind: asText(kind), path: asText(path) } });
    if (!isPlainRecord(answer)) return null;
    return { mediaPath: asText(answer.mediaPath), filePath: asText(answer.filePath) };
  } catch (error) {
    console.error('import_media_file failed', error);
    return null;
  }
}
