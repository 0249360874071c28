// What a sound card shows beside its name: the hotkey text and the pills of
// its own playback settings.
import { state } from '../shell/state.js';
import { normalizeShortcutText } from '../shell/shortcutText.js';

function normalized(value) {
  if (typeof value !== 'string' || !value) return '';
  const text = normalizeShortcutText(value);
  return typeof text === 'string' ? text : '';
}

// Local hotkey in mode "part", system-wide in "global"; with hotkeys off the
// system-wide one, else the local one.
export function soundShortcutText(item, mode = state.shortcutType) {
  const part = normalized(item?.part_shortcut);
  const global = normalized(item?.global_shortcut);
  if (mode === 'part') return part;
  if (mode === 'global') return global;
  return global || part;
}

function cutLengthText(range) {
  const length = Number(range[1]) - Number(range[0]);
  return (Number.isFinite(length) && length > 0 ? length : 0).toFixed(1);
}

// [{ className, text }] in display order; texts are raw (escape on output).
export function soundAttributePills(item) {
  const pills = [];
  if (!item) return pills;
  if (item.mystyle_speed_use) pills.push({ className: 'attr-speed', text: `速 ${item.mystyle_speed ?? ''}x` });
  if (item.mystyle_vol_use) pills.push({ className: 'attr-volume', text: `音 ${item.mystyle_vol ?? ''}%` });
  if (Array.isArray(item.range) && item.range.length === 2) pills.push({ className: 'attr-cut', text: `剪 ${cutLengthText(item.range)}s` });
  if (item.fadeInStatus) pills.push({ className: 'attr-fade', text: '淡入' });
  return pills;
}
