// What can be exported (every category, the playlist, the recorder history)
// and which of it the user selected.
import { categories } from '../store/categories.js';
import { shareState, createIdMap } from './shareState.js';

export const shareExtraTargets = Object.freeze([
  Object.freeze({ id: 'bgm', title: '背景音乐', type: 'bgm' }),
  Object.freeze({ id: 'recordings', title: '录音机历史', type: 'recording' }),
]);

export function getShareTargets() {
  const list = categories.map((category) => ({ id: category.id, title: category.name, type: 'sound' }));
  return [...list, ...shareExtraTargets.map((target) => ({ ...target }))];
}

function defaultSelection(id) {
  return id !== 'recordings';
}

export function buildDefaultShareExportSelections() {
  const selections = createIdMap();
  for (const target of getShareTargets()) selections[target.id] = defaultSelection(target.id);
  return selections;
}

export function syncShareExportSelections() {
  const previous = shareState.exportSelections ?? {};
  const next = createIdMap();
  for (const target of getShareTargets()) {
    const stored = Object.hasOwn(previous, target.id) ? previous[target.id] : undefined;
    next[target.id] = typeof stored === 'boolean' ? stored : defaultSelection(target.id);
  }
  shareState.exportSelections = next;
  return next;
}

export function getShareSelectedTargets() {
  const selections = syncShareExportSelections();
  return getShareTargets().filter((target) => selections[target.id] === true);
}

export function getShareAttachmentKind(groupType) {
  if (groupType === 'bgm') return 'bgm';
  if (groupType === 'recording') return 'recording';
  return 'sound';
}
