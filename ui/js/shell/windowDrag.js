// Moving the borderless window by its header.
import { getCurrentWindow } from './bridge.js';
import { elementFromEventTarget } from './clickTargets.js';

const INTERACTIVE_ELEMENTS = 'button, input, textarea, select, option, a, label, summary, [role="button"], [contenteditable="true"]';

// Presses on controls and on the header's right area and search area never
// move the window; in mini mode the empty part of the right area does.
export function isDragBlocker(element) {
  if (element.closest(INTERACTIVE_ELEMENTS)) return true;
  if (!element.closest('.drag-off')) return false;
  return !element.closest('.app-wrapper.app-mini-mode .right');
}

export function bindWindowDragHandles(doc = globalThis.document) {
  doc.addEventListener('mousedown', (event) => {
    if (event.button !== 0) return;
    const target = elementFromEventTarget(event.target);
    if (!target?.closest('[data-window-drag-handle]') || isDragBlocker(target)) return;
    const appWindow = getCurrentWindow();
    if (!appWindow || typeof appWindow.startDragging !== 'function') return;
    Promise.resolve()
      .then(() => appWindow.startDragging())
      .catch((error) => console.error('start dragging failed', error));
  });
}
