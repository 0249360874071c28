// The built-in content policy: withdrawn built-in clips are emptied and
// renamed ones re-linked, keeping each slot's index and settings.
import { soundsByCategory } from './library.js';
import { removedBuiltinSoundNames, builtinSoundRenameMap } from './builtinTables.js';
import { isBuiltinAssetSourceOf } from './builtinAudio.js';
import { createSoundItem, createEmptySlot } from './soundItem.js';

const KEPT_ON_RENAME = [
  'part_shortcut', 'global_shortcut', 'range', 'fadeInStatus', 'fadeInTime',
  'mystyle_speed_use', 'mystyle_speed', 'mystyle_vol_use', 'mystyle_vol',
  'sourceLabel', 'sourceFileName', 'duration', 'rangeMax', 'bgColor', 'textColor',
];

export function isBuiltinDefaultSound(item) {
  if (!item || item.type === 'bgm' || !item.name) return false;
  const label = typeof item.sourceLabel === 'string' ? item.sourceLabel : '';
  return label.includes('默认') || isBuiltinAssetSourceOf(item.src, item.name);
}

function renamedSlot(item, newName) {
  const slot = createSoundItem(newName, { index: item.index });
  for (const key of KEPT_ON_RENAME) slot[key] = item[key];
  return slot;
}

// Answers whether anything changed.
export function applyBuiltinSoundContentPolicy() {
  let changed = false;
  for (const list of Object.values(soundsByCategory)) {
    if (!Array.isArray(list)) continue;
    list.forEach((item, position) => {
      if (!isBuiltinDefaultSound(item)) return;
      if (removedBuiltinSoundNames.includes(item.name)) {
        list[position] = createEmptySlot(item.index);
        changed = true;
        return;
      }
      const newName = builtinSoundRenameMap.get(item.name);
      if (newName) {
        list[position] = renamedSlot(item, newName);
        changed = true;
      }
    });
  }
  return changed;
}
