// Which audio the waveform is built from, the native request for it, and
// what the user is told when neither road gives a waveform.
import { hasNativeInvoke, invokeNative } from '../shell/bridge.js';
import { ensureBgmAudioUrl, ensureSoundAudioUrl } from '../playback/itemSources.js';
import { getBuiltinAudioBaseName, resolveBuiltinMusicFilePath } from '../store/builtinAudio.js';
import { resolveMediaAbsolutePath, resolveMediaAudioUrl } from '../store/mediaPaths.js';
import { isEditingTrack } from './editorState.js';
import { WAVEFORM_BUCKET_COUNT } from './waveformState.js';

function text(value) {
  return typeof value === 'string' ? value.trim() : '';
}

export function resolveEditorWaveformFilePath(sound) {
  if (!sound) return '';
  const own = text(sound.filePath);
  if (own) return own;
  const media = text(resolveMediaAbsolutePath(sound.mediaPath));
  if (media) return media;
  const builtin = getBuiltinAudioBaseName(sound);
  return builtin ? text(resolveBuiltinMusicFilePath(builtin)) : '';
}

// The file path first (the native side reads it), and the address the
// players use for the item (the page can fetch it).
export function getEditorWaveformSource(sound) {
  const filePath = resolveEditorWaveformFilePath(sound);
  const picked = text(isEditingTrack() ? ensureBgmAudioUrl(sound) : ensureSoundAudioUrl(sound));
  const source = picked || (filePath ? text(resolveMediaAudioUrl({ filePath })) : '');
  return { filePath, source };
}

export async function readAudioWaveformFromFilePath(filePath, bucketCount = WAVEFORM_BUCKET_COUNT) {
  if (!filePath || !hasNativeInvoke()) throw new Error('native_waveform_unavailable');
  return invokeNative('read_audio_waveform', { request: { path: filePath, bucketCount } });
}

const RETRY_NOTE = ' 仍可使用下方区间输入和滑杆剪辑。';
const UNDECODABLE = '真实波形解析失败：当前音频格式暂时无法解码。';

// [test of the failure's message, what the user reads]; first match wins.
const WITH_FILE_PATH = [
  [(m) => m.startsWith('audio_fetch_failed:'), '真实波形读取失败：本地音频文件未能成功读取。'],
  [(m) => ['No such file', 'not found', 'missing_file_path'].some((part) => m.includes(part)), '真实波形读取失败：当前音频文件不存在或路径不正确。'],
  [(m) => ['decode', 'probe audio format', 'no decodable'].some((part) => m.includes(part)), UNDECODABLE],
  [() => true, '真实波形读取失败：当前本地音频没有成功载入。'],
];

const WITHOUT_FILE_PATH = [
  [(m) => m.startsWith('audio_fetch_failed:'), '真实波形读取失败：当前音频地址无法访问。'],
  [(m) => m.includes('decode'), UNDECODABLE],
  [() => true, '真实波形解析失败：未能读取当前音频数据。'],
];

// A failure without a message (an error text answered by a command) reads
// as the empty message.
export function formatEditorWaveformError(error, { filePath = '' } = {}) {
  const message = typeof error?.message === 'string' ? error.message : '';
  const table = filePath ? WITH_FILE_PATH : WITHOUT_FILE_PATH;
  const [, shown] = table.find(([matches]) => matches(message));
  return `${shown}${RETRY_NOTE}`;
}
