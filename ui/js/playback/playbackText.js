// Time and failure texts of the players.
import { failureCause } from '../shell/userMessages.js';

function pad2(value) {
  return String(value).padStart(2, '0');
}

export function formatTime(seconds) {
  if (typeof seconds !== 'number' || !Number.isFinite(seconds) || seconds < 0) return '00:00';
  const whole = Math.floor(seconds);
  return `${pad2(Math.floor(whole / 60))}:${pad2(whole % 60)}`;
}

const MEDIA_ERROR_REASONS = Object.freeze({
  1: '资源加载被中断',
  2: '资源读取失败',
  3: '音频解码失败',
  4: '路径无效或格式不支持',
});

// In-memory addresses name no file; a data URL would put its Base64 text in
// the status line.
const UNNAMED_ADDRESS = /^(?:data:|blob:)/i;

function lastPathSegment(source) {
  const segments = source.split(/[/\\]/).filter(Boolean);
  const last = segments[segments.length - 1] || '';
  try {
    return decodeURIComponent(last);
  } catch {
    return last;
  }
}

function sourceHint(item, element) {
  const elementSource = String(element?.getAttribute?.('src') || element?.currentSrc || '').trim();
  const candidates = [UNNAMED_ADDRESS.test(elementSource) ? '' : elementSource, item?.filePath, item?.src, item?.audioUrl];
  for (const candidate of candidates) {
    const text = typeof candidate === 'string' ? candidate.trim() : '';
    if (text && !UNNAMED_ADDRESS.test(text)) return lastPathSegment(text);
  }
  return '';
}

function failureReason(element, error) {
  const message = typeof error === 'string' ? error : error?.message;
  if (message) return failureCause(message, '播放器无法读取这个音频');
  const code = element?.error?.code;
  return MEDIA_ERROR_REASONS[code] || '播放器无法读取这个音频';
}

export function formatPlaybackFailure(kind, item, element, error) {
  const hint = sourceHint(item, element);
  const text = `${kind}失败：${failureReason(element, error)}`;
  return hint ? `${text} (${hint})` : text;
}

export function missingSourceText(item) {
  return `音效播放失败：未找到可播放资源 (${item?.name || '未命名'})`;
}
