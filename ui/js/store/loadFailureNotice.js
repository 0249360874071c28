// Telling the user that the stored data could not be loaded and that
// changes of this run are not saved (so the defaults never replace the data).
import { showLongToast } from '../shell/toasts.js';
import { afterShellShown } from '../shell/shellShown.js';

export const LOAD_FAILED_TEXT = '读取本地配置失败，本次修改不会保存，请检查数据文件是否损坏。';

let announced = false;
let blockedChangeWarned = false;

export function announceLoadFailure() {
  afterShellShown(() => {
    announced = true;
    showLongToast(LOAD_FAILED_TEXT);
  });
}

// The first change the user makes after a failed load repeats the notice;
// save requests of the start-up itself, before the notice, do not.
export function warnSavingBlocked() {
  if (!announced || blockedChangeWarned) return;
  blockedChangeWarned = true;
  showLongToast(LOAD_FAILED_TEXT);
}
