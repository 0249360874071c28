// Moving a slot into another category (a drop of a card onto a tab).
import { BASE_SLOT_COUNT, MAX_PER_CATEGORY } from '../shell/constants.js';
import { scheduleAppStoreSave } from '../shell/pageHooks.js';
import { getCategoryList, isBlankSlot } from '../store/library.js';
import { createEmptySlot } from '../store/soundItem.js';
import { replaceSoundFields } from '../store/soundFields.js';
import { findSlotPosition } from './slotLookup.js';
import { pushSoundDragDebug } from './dragLog.js';

// Moves the slot between the two lists in place. The first blank slot of the
// target takes the content and keeps its own index; without one the slot is
// appended with its index, unless the target is full. A source that falls
// below the base count gets one empty slot at its end. True when moved.
export function moveSlotBetweenLists(source, target, soundIndex) {
  if (!Array.isArray(source) || !Array.isArray(target) || source === target) return false;
  const position = findSlotPosition(source, soundIndex);
  if (position < 0) return false;
  const blank = target.find(isBlankSlot);
  if (!blank && target.length >= MAX_PER_CATEGORY) return false;
  const [moved] = source.splice(position, 1);
  if (blank) replaceSoundFields(blank, moved);
  else target.push(moved);
  if (source.length < BASE_SLOT_COUNT) source.push(createEmptySlot());
  return true;
}

export function moveSoundToCategory(fromCategoryId, toCategoryId, soundIndex) {
  if (fromCategoryId === toCategoryId) return false;
  const moved = moveSlotBetweenLists(getCategoryList(fromCategoryId), getCategoryList(toCategoryId), soundIndex);
  if (!moved) return false;
  scheduleAppStoreSave();
  pushSoundDragDebug('跨分类移动成功', { categoryId: fromCategoryId, dragIndex: soundIndex, targetCategoryId: toCategoryId });
  return true;
}
