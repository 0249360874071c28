// One exported item: its record plus how its audio travels (a built-in clip
// by name, a cloud sound by id and origin, a local file as an attachment
// that the native writer streams, or an address as it is).
import { buildSoundExportPayload } from '../store/soundRecords.js';
import { getBuiltinAudioBaseName } from '../store/builtinAudio.js';
import { resolveMediaAbsolutePath } from '../store/mediaPaths.js';
import { extractCloudSourceId, resolveCloudOriginUrl } from '../store/cloudReferences.js';
import { isBuiltinBgmItem } from '../bgm/trackRecord.js';
import { detectAudioMimeType } from '../playback/mimeTypes.js';
import { getFileNameFromPath } from '../shell/fileNames.js';
import { getShareAttachmentKind } from './shareTargets.js';
import { timedId } from './shareIds.js';

const text = (value) => (typeof value === 'string' ? value : '');

export function isShareBuiltinItem(item, groupType) {
  if (groupType === 'recording') return false;
  if (groupType === 'bgm') return isBuiltinBgmItem(item);
  return getBuiltinAudioBaseName(item) !== '';
}

export function resolveShareBuiltinSrc(item) {
  return text(item?.src) || `localsoundslib/music/${getBuiltinAudioBaseName(item)}.mp3`;
}

function buildRecordingBasePayload(item) {
  const name = text(item.name);
  const duration = Number(item.duration);
  return {
    id: text(item.id) || timedId('rec-'),
    name: name || '未命名录音',
    src: text(item.src) || name || 'recording.webm',
    audioUrl: '',
    mediaPath: text(item.mediaPath),
    filePath: '',
    duration: Number.isFinite(duration) ? duration : 0,
    createdAt: text(item.createdAt) || new Date().toISOString(),
    sourceMode: text(item.sourceMode) || 'mic',
    sourceLabel: text(item.sourceLabel) || '录音机导入',
  };
}

export function buildShareBaseItemPayload(item, groupType, includeShortcuts = true) {
  const source = item ?? {};
  if (groupType === 'recording') return buildRecordingBasePayload(source);
  return {
    ...buildSoundExportPayload(source, includeShortcuts),
    audioUrl: '',
    originAudioUrl: resolveCloudOriginUrl(source) || text(source.originAudioUrl),
    filePath: '',
  };
}

function localFilePath(item) {
  return text(item.filePath).trim() || text(resolveMediaAbsolutePath(item.mediaPath)).trim();
}

export function buildShareAttachment(item, groupType, sourcePath) {
  const fileName = getFileNameFromPath(sourcePath) || `${text(item.name) || 'asset'}.bin`;
  return {
    id: timedId('asset-'),
    kind: getShareAttachmentKind(groupType),
    sourcePath,
    fileName,
    mimeType: detectAudioMimeType(fileName),
  };
}

export function buildShareItemPayload(item, groupType, includeShortcuts, attachments) {
  const source = item ?? {};
  const payload = buildShareBaseItemPayload(source, groupType, includeShortcuts);
  if (isShareBuiltinItem(source, groupType)) {
    const src = resolveShareBuiltinSrc(source);
    return {
      ...payload, sourceKind: 'builtin', src, mediaPath: '', audioUrl: '', filePath: '',
      builtin: { src, baseName: getBuiltinAudioBaseName(source) },
    };
  }
  const cloudId = extractCloudSourceId(source);
  if (cloudId) {
    const cloudUrl = resolveCloudOriginUrl(source);
    const mediaPath = text(source.mediaPath);
    return {
      ...payload, sourceKind: 'cloud', src: `cloud://${cloudId}`, mediaPath, audioUrl: '', filePath: '',
      cloud: {
        sourceCloudId: cloudId,
        cloudUrl,
        mediaPath,
        originalFileName: getFileNameFromPath(source.filePath) || getFileNameFromPath(mediaPath) || getFileNameFromPath(cloudUrl),
      },
    };
  }
  const sourcePath = localFilePath(source);
  if (sourcePath) {
    const attachment = buildShareAttachment(source, groupType, sourcePath);
    attachments.push(attachment);
    return {
      ...payload, sourceKind: 'local', audioUrl: '', mediaPath: '', filePath: '',
      local: { attachmentId: attachment.id, kind: attachment.kind, originalFileName: attachment.fileName },
    };
  }
  return { ...payload, sourceKind: 'direct', audioUrl: text(source.audioUrl), mediaPath: text(source.mediaPath) };
}
