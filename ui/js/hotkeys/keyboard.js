// Key presses on the page: the two captures first, then the hotkey dispatch.
// All of them see every press; a press a capture took is not dispatched.
import { handleSettingsShortcutCapture } from './settingsCapture.js';
import { handleShortcutCapture } from './editorCapture.js';
import { handleAppShortcut } from './dispatch.js';

const KEY_HANDLERS = [
  ['settings capture', handleSettingsShortcutCapture],
  ['editor capture', handleShortcutCapture],
  ['hotkey dispatch', handleAppShortcut],
];

let boundDocument = null;

// Bound at the start of the page's start-up, after every region's binder, so
// the editor's own keys (save, close) see a press before the captures do.
export function bindHotkeyKeyListeners(doc = globalThis.document) {
  if (!doc || boundDocument === doc) return;
  boundDocument = doc;
  for (const [name, handler] of KEY_HANDLERS) {
    doc.addEventListener('keydown', (event) => {
      try {
        handler(event);
      } catch (error) {
        console.error(`${name} failed`, error);
      }
    });
  }
}
