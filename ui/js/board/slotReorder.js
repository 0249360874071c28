// Swapping two slots of one category (a drop of a card onto another).
import { scheduleAppStoreSave } from '../shell/pageHooks.js';
import { getCategoryList, setCategoryList } from '../store/library.js';
import { findSlotPosition } from './slotLookup.js';
import { pushSoundDragDebug } from './dragLog.js';

// A new list with the slots at the two positions exchanged.
export function swapSlotPositions(list, from, to) {
  const next = list.slice();
  [next[from], next[to]] = [next[to], next[from]];
  return next;
}

// Works on the full list, whatever the search filter shows. True when done.
export function reorderSoundWithinCategory(categoryId, fromIndex, toIndex) {
  const list = getCategoryList(categoryId);
  const details = { categoryId, dragIndex: fromIndex, targetIndex: toIndex };
  if (!list) {
    pushSoundDragDebug('重排跳过', { ...details, reason: '分类不存在' });
    return false;
  }
  if (Number(fromIndex) === Number(toIndex)) {
    pushSoundDragDebug('重排跳过', { ...details, reason: '起点和目标相同' });
    return false;
  }
  const from = findSlotPosition(list, fromIndex);
  const to = findSlotPosition(list, toIndex);
  if (from < 0 || to < 0) {
    pushSoundDragDebug('重排跳过', { ...details, reason: `索引无效 from=${from} to=${to}` });
    return false;
  }
  setCategoryList(categoryId, swapSlotPositions(list, from, to));
  scheduleAppStoreSave();
  pushSoundDragDebug('重排成功', { ...details, reason: `swap from=${from} to=${to}` });
  return true;
}
