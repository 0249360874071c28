import { showToast } from './toasts.js';

export async function copyTextValue(text, message = '已复制。') {
  const clipboard = globalThis.navigator?.clipboard;
  if (!clipboard || typeof clipboard.writeText !== 'function') {
    showToast('复制失败，当前环境不支持系统剪贴板。');
    return false;
  }
  try {
    await clipboard.writeText(String(text ?? ''));
    showToast(message);
    return true;
  } catch {
    showToast('复制失败，当前环境不支持系统剪贴板。');
    return false;
  }
}
