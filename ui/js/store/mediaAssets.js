// Saving audio bytes into the media folder of the native store.
import { hasNativeInvoke, invokeNative } from '../shell/bridge.js';
import { asText, isPlainRecord } from './values.js';

async function readBytes(fileLike) {
  const buffer = await fileLike.arrayBuffer();
  return Array.from(new Uint8Array(buffer));
}

// kind: "sound", "bgm", "recording" or another (saved under "misc").
// Answers { mediaPath, filePath } or null; never throws.
export async function saveMediaAsset(kind, fileLike, filename) {
  if (!fileLike || !hasNativeInvoke()) return null;
  try {
    const bytes = await readBytes(fileLike);
    const answer = await invokeNative('save_media_asset', {
      request: { kind: asText(kind), filename: asText(filename || fileLike.name), bytes },
    });
    if (!isPlainRecord(answer)) return null;
    return { mediaPath: asText(answer.mediaPath), filePath: asText(answer.filePath) };
  } catch (error) {
    console.error('save_media_asset failed', error);
    return null;
  }
}
