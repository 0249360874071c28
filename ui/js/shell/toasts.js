import { DEFAULT_TOAST_MS, LONG_TOAST_MS } from './constants.js';

function toastContainer() {
  return globalThis.document?.getElementById('toast-container') ?? null;
}

// The message is set as text, never as markup. The style sheet fades the
// toast out after 1.8 s; the element stays until its duration ends.
export function showToast(msg, duration = DEFAULT_TOAST_MS) {
  const container = toastContainer();
  if (!container) return null;
  const toast = container.ownerDocument.createElement('div');
  toast.className = 'toast-item';
  toast.textContent = msg === null || msg === undefined ? '' : String(msg);
  container.appendChild(toast);
  setTimeout(() => toast.remove(), duration);
  return toast;
}

// A notice that must be read: it stays for `duration` ms instead of fading
// after 1.5 s as the style sheet does for ordinary toasts.
export function showLongToast(msg, duration = LONG_TOAST_MS) {
  const toast = showToast(msg, duration);
  if (toast) toast.style.animation = `toast-in 0.25s ease-out, toast-out 0.3s ease-in ${(duration - 300) / 1000}s forwards`;
  return toast;
}
