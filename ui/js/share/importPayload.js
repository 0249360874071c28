// Turning one bundle item into a record this installation can place:
// built-in clips by reference, cloud sounds copied from the local media
// folder or downloaded again, carried audio saved as new media files.
import { hasNativeInvoke, invokeNative } from '../shell/bridge.js';
import { getFileNameFromPath } from '../shell/fileNames.js';
import { saveMediaAsset } from '../store/mediaAssets.js';
import { resolveMediaAbsolutePath, toFileUrl, sanitizeMediaPath } from '../store/mediaPaths.js';
import { isRemoteAddress } from '../store/addresses.js';
import { detectAudioMimeType } from '../playback/mimeTypes.js';
import { normalizeNativeBytesPayload } from '../playback/nativeBytes.js';
import { getShareAttachmentKind } from './shareTargets.js';
import { attachmentDataBlob, hasAttachmentData } from './attachmentData.js';
import { downloadCloudFile } from '../cloud/downloadStream.js';

const text = (value) => (typeof value === 'string' ? value : '');
const block = (value) => (value !== null && typeof value === 'object' && !Array.isArray(value) ? value : {});

export async function readShareAttachment(filePath) {
  const path = text(filePath).trim();
  if (!path) throw new Error('缺少可打包的本地音频路径。');
  let bytes;
  if (hasNativeInvoke()) {
    bytes = normalizeNativeBytesPayload(await invokeNative('read_audio_file_bytes', { request: { path } }));
  } else {
    const response = await fetch(toFileUrl(path));
    if (!response.ok) throw new Error(`读取本地音频失败：${response.status}`);
    bytes = new Uint8Array(await response.arrayBuffer());
  }
  if (!bytes || bytes.length === 0) throw new Error('本地音频为空，无法导出。');
  return bytes;
}

// An item the run leaves out without stopping (its reason goes to the report).
export class SkippedImportItem extends Error {}

// A recording's file can only be one of this installation's media files: a
// media path outside the media folder is dropped, and its source keeps no
// more than a file name (or a path inside "recordings/").
function confineRecordingPaths(payload) {
  const src = text(payload.src).replace(/\\/g, '/');
  const confinedSrc = src.startsWith('recordings/') ? sanitizeMediaPath(src) : getFileNameFromPath(src);
  return { ...payload, mediaPath: sanitizeMediaPath(payload.mediaPath), src: confinedSrc, audioUrl: '', filePath: '' };
}

export function normalizeShareImportedPayload(groupType, payload, includeShortcuts = true) {
  const result = groupType === 'recording' ? confineRecordingPaths(payload) : { ...payload };
  if (includeShortcuts === false) {
    result.part_shortcut = '';
    result.global_shortcut = '';
  }
  if (groupType !== 'recording') {
    if (typeof result.bgColor !== 'string') result.bgColor = '';
    if (typeof result.textColor !== 'string') result.textColor = '';
  }
  return result;
}

async function readLocalCopy(cloud, fileName) {
  const relative = text(cloud.mediaPath);
  // Only a path inside this installation's media folder is read.
  const absolute = relative ? text(resolveMediaAbsolutePath(relative)) : '';
  if (!absolute) return null;
  try {
    const bytes = await readShareAttachment(absolute);
    return new Blob([bytes], { type: detectAudioMimeType(fileName) });
  } catch (error) {
    console.warn('restore cloud payload from local path failed', error);
    return null;
  }
}

export async function restoreShareCloudPayload(payload, groupType) {
  const cloud = block(payload.cloud);
  const name = text(payload.name);
  const kind = getShareAttachmentKind(groupType);
  const origin = (text(cloud.cloudUrl) || text(payload.audioUrl)).trim();
  const fileName = text(cloud.originalFileName) || getFileNameFromPath(origin) || `${name || 'cloud-asset'}.mp3`;
  const blob = await readLocalCopy(cloud, fileName);
  let saved;
  if (blob) {
    saved = await saveMediaAsset(kind, blob, fileName);
  } else {
    // A bundle may name any address; only web addresses are downloaded.
    if (!origin || !isRemoteAddress(origin)) throw new Error(`${name || '云端音效'} 缺少原始下载链接。`);
    try {
      saved = await downloadCloudFile(origin, { kind, fileName });
    } catch (error) {
      throw new Error(`下载 ${name || '云端音效'} 失败：${error?.message ?? error}`);
    }
  }
  if (!saved?.filePath) throw new Error(`${name || '云端音效'} 保存到本地失败。`);
  return {
    ...payload,
    src: text(payload.src) || `cloud://${text(cloud.sourceCloudId) || name}`,
    audioUrl: '',
    mediaPath: saved.mediaPath,
    filePath: saved.filePath,
    sourceLabel: text(payload.sourceLabel) || '云端音效',
    sourceFileName: text(payload.sourceFileName) || text(cloud.originalFileName) || fileName,
  };
}

// The attachment's bytes, decoded from the bundle file a slice at a time,
// saved as a new media file; null when they cannot be decoded or saved.
async function saveAttachmentMedia(kind, fileName, attachment) {
  let blob;
  try {
    blob = await attachmentDataBlob(attachment.data, text(attachment.mimeType) || detectAudioMimeType(fileName));
  } catch (error) {
    console.error('decode share attachment failed', error);
    return null;
  }
  return saveMediaAsset(kind, blob, fileName);
}

// attachments: the id map of the bundle being imported.
export async function restoreShareLocalPayload(payload, groupType, attachments = {}) {
  const local = block(payload.local);
  const name = text(payload.name);
  const id = text(local.attachmentId);
  const attachment = id && Object.hasOwn(attachments, id) ? attachments[id] : null;
  if (!attachment) throw new Error(`${name || '本地音效'} 缺少随包音频数据。`);
  // An empty source file is written as empty data: nothing to restore, but
  // no reason to stop the other items.
  if (!hasAttachmentData(attachment.data)) throw new SkippedImportItem(`${name || '本地音效'} 缺少随包音频数据，已跳过。`);
  const fileName = text(attachment.fileName) || text(local.originalFileName) || `${name || 'asset'}.bin`;
  const saved = await saveAttachmentMedia(text(local.kind) || getShareAttachmentKind(groupType), fileName, attachment);
  if (!saved?.filePath) throw new Error(`${name || '本地音效'} 保存到本地失败。`);
  return {
    ...payload,
    audioUrl: '',
    mediaPath: saved.mediaPath,
    filePath: saved.filePath,
    sourceLabel: text(payload.sourceLabel) || '本地导入',
    sourceFileName: text(payload.sourceFileName) || text(local.originalFileName),
  };
}

// source: { attachments, includeShortcuts } of the bundle being imported.
export async function prepareShareImportPayload(entry, payload, source = {}) {
  const groupType = entry?.type;
  const item = block(payload);
  // An absolute path from another machine means nothing here (and could name
  // any file); only paths of files saved by this import are kept.
  let prepared = { ...item, filePath: '' };
  if (item.sourceKind === 'builtin') {
    prepared = { ...item, src: text(block(item.builtin).src) || text(item.src), audioUrl: '', mediaPath: '', filePath: '' };
  } else if (item.sourceKind === 'cloud') {
    prepared = await restoreShareCloudPayload(item, groupType);
  } else if (item.sourceKind === 'local') {
    prepared = await restoreShareLocalPayload(item, groupType, source.attachments);
  }
  return normalizeShareImportedPayload(groupType, prepared, source.includeShortcuts);
}
