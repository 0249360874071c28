// Telling the user that the stored data could not be loaded and that
// changes of this run are not saved (so the defaults never replace the data).
import { showToast } from '../shell/toasts.js';

export const LOAD_FAILED_TEXT = '读取本地配置失败，本次修改不会保存，请检查数据文件是否损坏。';
const NOTICE_MS = 6000;

let announced = false;
let blockedChangeWarned = false;

function showLongToast(text) {
  const toast = showToast(text, NOTICE_MS);
  // The style sheet fades toasts after 1.5 s; this one stays readable longer.
  if (toast) toast.style.animation = `toast-in 0.25s ease-out, toast-out 0.3s ease-in ${(NOTICE_MS - 300) / 1000}s forwards`;
  return toast;
}

// Shown once the application shell is visible: the start-up keeps it hidden
// while the store loads.
export function announceLoadFailure() {
  const doc = globalThis.document;
  const wrapper = doc?.getElementById('app-wrapper');
  const View = doc?.defaultView;
  const announce = () => {
    announced = true;
    showLongToast(LOAD_FAILED_TEXT);
  };
  if (!wrapper || !wrapper.classList.contains('hidden') || typeof View?.MutationObserver !== 'function') {
    announce();
    return;
  }
  const observer = new View.MutationObserver(() => {
    if (wrapper.classList.contains('hidden')) return;
    observer.disconnect();
    announce();
  });
  observer.observe(wrapper, { attributes: true, attributeFilter: ['class'] });
}

// The first change the user makes after a failed load repeats the notice;
// save requests of the start-up itself, before the notice, do not.
export function warnSavingBlocked() {
  if (!announced || blockedChangeWarned) return;
  blockedChangeWarned = true;
  showLongToast(LOAD_FAILED_TEXT);
}
