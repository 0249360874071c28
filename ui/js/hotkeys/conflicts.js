// Who else holds a combination, and releasing it from them.
import { APP_SHORTCUT_ITEMS, getAppShortcutBinding, setAppShortcutBinding } from './appShortcutItems.js';
import { normalizeShortcutText, shortcutEquals } from '../shell/shortcutText.js';
import { isNamed, listAllSlots, listBgmTracks, sameIndex } from './library.js';

export const SCOPE_APP = '快捷键设置';
export const SCOPE_SOUNDS = '我的音效';
export const SCOPE_BGM = '背景音乐';
export const SHORTCUT_FIELDS = Object.freeze(['part_shortcut', 'global_shortcut']);

function holdsInEitherField(item, shortcut) {
  return SHORTCUT_FIELDS.some((field) => shortcutEquals(item[field], shortcut));
}

export function findAppShortcutConflict(shortcut, excludedId = null) {
  const text = normalizeShortcutText(shortcut);
  if (!text) return null;
  const item = APP_SHORTCUT_ITEMS.find((row) => row.id !== excludedId && getAppShortcutBinding(row.id) === text);
  return item ? { scope: SCOPE_APP, name: item.title, actionId: item.id } : null;
}

// Used when an application action is bound: actions first, then named slots,
// then named tracks, in either of their two fields.
export function findAnyShortcutConflict(shortcut, excludedId = null) {
  const text = normalizeShortcutText(shortcut);
  if (!text) return null;
  const action = findAppShortcutConflict(text, excludedId);
  if (action) return action;
  const slot = listAllSlots().find((item) => isNamed(item) && holdsInEitherField(item, text));
  if (slot) return { scope: SCOPE_SOUNDS, name: slot.name || '未命名' };
  const track = listBgmTracks().find((item) => isNamed(item) && holdsInEitherField(item, text));
  if (track) return { scope: SCOPE_BGM, name: track.name };
  return null;
}

// Used when a slot's or track's own field is recorded or saved: only the same
// field of another item counts (named or not).
export function resolveShortcutConflictRef(shortcut, field, currentIndex) {
  if (!normalizeShortcutText(shortcut)) return null;
  const holds = (item) => !sameIndex(item.index, currentIndex) && shortcutEquals(item[field], shortcut);
  const slot = listAllSlots().find(holds);
  if (slot) return { item: slot, name: slot.name || '', scope: SCOPE_SOUNDS };
  const track = listBgmTracks().find(holds);
  if (track) return { item: track, name: track.name || '', scope: SCOPE_BGM };
  return null;
}

// Unbinds the combination everywhere but the excluded action; the caller saves.
export function releaseShortcutConflict(shortcut, excludedId = null) {
  const text = normalizeShortcutText(shortcut);
  if (!text) return;
  for (const row of APP_SHORTCUT_ITEMS) {
    if (row.id !== excludedId && getAppShortcutBinding(row.id) === text) setAppShortcutBinding(row.id, '');
  }
  for (const item of [...listAllSlots(), ...listBgmTracks()]) {
    for (const field of SHORTCUT_FIELDS) {
      if (shortcutEquals(item[field], text)) item[field] = '';
    }
  }
}

// The question every capture asks before taking a combination from its holder.
export function conflictQuestion(combination, scope, name) {
  return `快捷键 ${combination} 已被 ${scope} 的「${name || '未命名'}」占用，是否解除占用并继续使用？`;
}

// The browser's blocking confirm box; without one nothing is released.
export function askToRelease(question) {
  const confirmBox = globalThis.window?.confirm;
  if (typeof confirmBox !== 'function') return false;
  return Boolean(confirmBox.call(globalThis.window, question));
}
