// System-wide presses: the native registry emits the text the page sent, and
// the page decides what it fires.
import { state } from '../shell/state.js';
import { listenNative } from '../shell/bridge.js';
import { normalizeShortcutText } from '../shell/shortcutText.js';
import {
  findDisabledShortcutTarget,
  findShortcutTarget,
  isTypingTarget,
  shouldSkipDuplicateShortcutTrigger,
  triggerShortcutTarget,
} from './dispatch.js';
import { GLOBAL_SHORTCUT_EVENT, isAnyCaptureRunning, shortcutRuntime } from './runtime.js';

function globalPressesAct() {
  return state.shortcutType === 'global' || (state.shortcutType === 'none' && state.shortcutRestoreType === 'global');
}

// While the user works in the window, a capture, the editor or a text field
// keeps the keys to itself.
function pageKeepsKeys() {
  const doc = globalThis.document;
  if (!doc || typeof doc.hasFocus !== 'function' || !doc.hasFocus()) return false;
  return isAnyCaptureRunning() || Boolean(state.editorOpen) || isTypingTarget(doc.activeElement);
}

export function handleGlobalShortcutPayload(payload) {
  const combination = normalizeShortcutText(payload?.shortcut);
  if (!combination || !globalPressesAct() || pageKeepsKeys()) return;
  const target = state.shortcutType === 'none'
    ? findDisabledShortcutTarget(combination)
    : findShortcutTarget(combination, 'global');
  if (!target || shouldSkipDuplicateShortcutTrigger(combination, 'global')) return;
  triggerShortcutTarget(target);
}

// Once per page run; skipped silently without the shell's listen facility.
export async function bindGlobalShortcutEvents() {
  if (shortcutRuntime.unlisten || shortcutRuntime.subscribing) return;
  shortcutRuntime.subscribing = true;
  try {
    const unlisten = await listenNative(GLOBAL_SHORTCUT_EVENT, (event) => handleGlobalShortcutPayload(event?.payload));
    if (typeof unlisten === 'function') shortcutRuntime.unlisten = unlisten;
  } finally {
    shortcutRuntime.subscribing = false;
  }
}
