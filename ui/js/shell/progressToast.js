// A toast for work that may take a while: it appears only when the work
// takes longer than half a second, follows its progress, and goes when the
// work ends. Short work shows nothing.
import { DEFAULT_TOAST_MS } from './constants.js';
import { showLongToast } from './toasts.js';

export const PROGRESS_TOAST_DELAY_MS = 500;
// Longer than any import; the toast is removed when the work ends.
const PROGRESS_TOAST_MAX_MS = 30 * 60 * 1000;

// describe(done, total) gives the toast's text for a state of the work.
export function startProgressToast(describe, { delayMs = PROGRESS_TOAST_DELAY_MS } = {}) {
  let text = describe(0, 0);
  let toast = null;
  const timer = setTimeout(() => {
    toast = showLongToast(text, PROGRESS_TOAST_MAX_MS);
  }, delayMs);
  return {
    update(done, total) {
      text = describe(done, total);
      if (toast) toast.textContent = text;
    },
    // finalText: what a shown toast says before it goes; none: it goes now.
    finish(finalText = '') {
      clearTimeout(timer);
      if (!toast) return;
      const shown = toast;
      toast = null;
      if (!finalText) {
        shown.remove();
        return;
      }
      shown.textContent = finalText;
      setTimeout(() => shown.remove(), DEFAULT_TOAST_MS);
    },
  };
}

// "45%" of a state of the work; '' while the total is not known.
export function percentText(done, total) {
  return total > 0 ? `${Math.min(100, Math.floor((done * 100) / total))}%` : '';
}
