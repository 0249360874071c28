// Telling the user that saving fails (a full disk, a folder that cannot be
// written): once when a run of failures starts, and once when saving works again.
import { showLongToast } from '../shell/toasts.js';

export const SAVE_RECOVERED_TEXT = '保存已恢复，修改已写入本地。';

export function saveFailedText(reason) {
  const detail = String(reason ?? '').trim();
  return `保存失败${detail ? `（${detail}）` : ''}：修改尚未写入本地，正在自动重试…`;
}

export function announceSaveFailure(reason) {
  showLongToast(saveFailedText(reason));
}

export function announceSaveRecovered() {
  showLongToast(SAVE_RECOVERED_TEXT);
}
