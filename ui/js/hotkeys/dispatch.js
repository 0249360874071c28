// From a pressed combination to what it fires: a slot, a track or an
// application action.
import { state } from '../shell/state.js';
import { APP_SHORTCUT_ITEMS, MASTER_TOGGLE_ACTION, getAppShortcutBinding } from './appShortcutItems.js';
import { normalizeShortcutKey, normalizeShortcutText, shortcutEquals } from '../shell/shortcutText.js';
import { getBgmState, isNamed, listAllSlots, listBgmTracks, sameIndex } from './library.js';
import { triggerAppShortcutAction } from './appActions.js';
import { DUPLICATE_TRIGGER_WINDOW_MS, isAnyCaptureRunning, isKeyEventConsumed, nowMs, shortcutRuntime } from './runtime.js';
import { playSoundEntity } from '../playback/soundEngine.js';
import { syncBgmCurrent, pauseBgmPlayback } from '../bgm/player.js';

export function findShortcutTarget(shortcut, mode) {
  const text = normalizeShortcutText(shortcut);
  if (!text || mode === 'none') return null;
  const field = mode === 'part' ? 'part_shortcut' : 'global_shortcut';
  const slot = listAllSlots().find((item) => isNamed(item) && shortcutEquals(item[field], text));
  if (slot) return { type: 'sound', item: slot };
  const track = listBgmTracks().find((item) => isNamed(item) && shortcutEquals(item[field], text));
  if (track) return { type: 'bgm', item: track };
  const action = APP_SHORTCUT_ITEMS.find((row) => getAppShortcutBinding(row.id) === text);
  return action ? { type: 'app', actionId: action.id } : null;
}

// With hotkeys off only the master switch still answers.
export function findDisabledShortcutTarget(shortcut) {
  if (state.shortcutType !== 'none') return null;
  if (!shortcutEquals(shortcut, getAppShortcutBinding(MASTER_TOGGLE_ACTION))) return null;
  return { type: 'app', actionId: MASTER_TOGGLE_ACTION };
}

// A global press and the key press of the same combination can both arrive;
// only the first of them within the window fires. Repeats from one source
// (a held key) are never duplicates.
export function shouldSkipDuplicateShortcutTrigger(shortcut, source) {
  const now = nowMs();
  const duplicate = shortcutRuntime.lastTriggerShortcut === shortcut
    && shortcutRuntime.lastTriggerSource !== source
    && now - shortcutRuntime.lastTriggerAt < DUPLICATE_TRIGGER_WINDOW_MS;
  shortcutRuntime.lastTriggerShortcut = shortcut;
  shortcutRuntime.lastTriggerSource = source;
  shortcutRuntime.lastTriggerAt = now;
  return duplicate;
}

function toggleTrack(track) {
  const bgm = getBgmState();
  if (bgm && sameIndex(bgm.currentId, track.index) && bgm.isPlaying) {
    pauseBgmPlayback();
    return;
  }
  Promise.resolve(syncBgmCurrent(track, true)).catch((error) => console.error('bgm play failed', error));
}

export function triggerShortcutTarget(target) {
  if (!target) return;
  if (target.type === 'app') triggerAppShortcutAction(target.actionId);
  else if (target.type === 'bgm') toggleTrack(target.item);
  else if (target.type === 'sound') {
    Promise.resolve(playSoundEntity(target.item)).catch((error) => console.error('sound play failed', error));
  }
}

const NON_TEXT_INPUT_TYPES = new Set(['checkbox', 'radio', 'range', 'button', 'submit', 'reset', 'color', 'file', 'image']);

function isEditable(element) {
  if (element.isContentEditable) return true;
  const holder = element.closest?.('[contenteditable]');
  return Boolean(holder) && holder.getAttribute('contenteditable') !== 'false';
}

// A place where keys type text. Switches, sliders and buttons are not: a
// hotkey must still work after the loop switch or the volume slider was used.
export function isTypingTarget(element) {
  if (!element || typeof element !== 'object' || typeof element.tagName !== 'string') return false;
  const tag = element.tagName.toUpperCase();
  if (tag === 'TEXTAREA' || tag === 'SELECT') return true;
  if (tag === 'INPUT') return !NON_TEXT_INPUT_TYPES.has(String(element.type || 'text').toLowerCase());
  return isEditable(element);
}

export function currentHotkeyTarget(combination) {
  return state.shortcutType === 'none'
    ? findDisabledShortcutTarget(combination)
    : findShortcutTarget(combination, state.shortcutType);
}

// Key presses while the window has the focus.
export function handleAppShortcut(event) {
  if (isKeyEventConsumed(event) || isAnyCaptureRunning() || state.editorOpen || isTypingTarget(event.target)) return;
  const combination = normalizeShortcutKey(event);
  if (!combination) return;
  const target = currentHotkeyTarget(combination);
  if (!target) return;
  event.preventDefault();
  if (shouldSkipDuplicateShortcutTrigger(combination, 'keydown')) return;
  triggerShortcutTarget(target);
}
