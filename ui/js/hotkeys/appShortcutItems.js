// The application actions a hotkey can be bound to, in the order of the
// settings list and of every search.
import { state } from '../shell/state.js';
import { normalizeShortcutText } from '../shell/shortcutText.js';

export const APP_SHORTCUT_ITEMS = Object.freeze([
  { id: 'sound_toggle', title: '我的音效暂停/停止', desc: '控制当前正在播放的音效。' },
  { id: 'bgm_toggle', title: '背景音乐播放/暂停', desc: '控制背景音乐当前播放状态。' },
  { id: 'bgm_duck_toggle', title: '闪避/压音', desc: '一键按当前设置压低或恢复受影响内容的音量。' },
  { id: 'sound_volume_up', title: '音效音量增大', desc: '按预设步长提高主音效音量。' },
  { id: 'sound_volume_down', title: '音效音量减小', desc: '按预设步长降低主音效音量。' },
  { id: 'bgm_volume_up', title: '背景音乐增大', desc: '按预设步长提高背景音乐主音量。' },
  { id: 'bgm_volume_down', title: '背景音乐减小', desc: '按预设步长降低背景音乐主音量。' },
  { id: 'bgm_prev', title: '背景音乐上一曲', desc: '切换到上一首背景音乐。' },
  { id: 'bgm_next', title: '背景音乐下一曲', desc: '切换到下一首背景音乐。' },
  { id: 'window_minimize_toggle', title: '最小化窗口切换', desc: '用于最小化当前窗口，并再次触发时恢复窗口显示。' },
  { id: 'shortcut_master_toggle', title: '切换快捷键开启状态', desc: '关闭或重新打开快捷键，恢复时沿用之前的局部 / 全局模式。' },
].map((item) => Object.freeze(item)));

export const MASTER_TOGGLE_ACTION = 'shortcut_master_toggle';

const ITEM_BY_ID = new Map(APP_SHORTCUT_ITEMS.map((item) => [item.id, item]));

// Nothing is bound out of the box.
export function buildDefaultAppShortcuts() {
  return Object.fromEntries(APP_SHORTCUT_ITEMS.map((item) => [item.id, '']));
}

export function getAppShortcutMeta(id) {
  return ITEM_BY_ID.get(id) ?? null;
}

export function getAppShortcutLabel(id) {
  return getAppShortcutMeta(id)?.title ?? id;
}

export function getAppShortcutBinding(id) {
  const bindings = state.appShortcuts && typeof state.appShortcuts === 'object' ? state.appShortcuts : {};
  return normalizeShortcutText(bindings[id]);
}

export function setAppShortcutBinding(id, shortcut) {
  if (!state.appShortcuts || typeof state.appShortcuts !== 'object') state.appShortcuts = buildDefaultAppShortcuts();
  state.appShortcuts[id] = shortcut;
}

export function getConfiguredAppShortcutList() {
  return APP_SHORTCUT_ITEMS.map((item) => ({ ...item, shortcut: getAppShortcutBinding(item.id) }));
}

// Fills in every action the state does not know yet, keeping its bindings.
export function ensureAppShortcutDefaults() {
  const defaults = buildDefaultAppShortcuts();
  if (!state.appShortcuts || typeof state.appShortcuts !== 'object') {
    state.appShortcuts = defaults;
    return;
  }
  for (const [id, empty] of Object.entries(defaults)) {
    if (!Object.hasOwn(state.appShortcuts, id)) state.appShortcuts[id] = empty;
  }
}

// Not a number: 10; otherwise rounded and kept within 5..100.
export function normalizeShortcutVolumeStep(value) {
  const number = Number(value);
  if (!Number.isFinite(number)) return 10;
  return Math.min(100, Math.max(5, Math.round(number)));
}
