// What the drawer edits: the item's place and how its colours started.
import { getCategoryList } from '../store/library.js';
import { bgmState } from '../bgm/bgmState.js';

export const editorState = {
  sourceType: 'sound',
  categoryId: 'host',
  index: 0,
  initialBgColor: '',
  initialTextColor: '',
  initialUsesThemeBg: true,
  initialUsesThemeText: true,
  bgColorDirty: false,
  textColorDirty: false,
};

export function sameIndex(a, b) {
  return a !== null && a !== undefined && b !== null && b !== undefined && Number(a) === Number(b);
}

export function getEditorList(categoryId, sourceType) {
  if (sourceType === 'bgm') return Array.isArray(bgmState.playlist) ? bgmState.playlist : [];
  return getCategoryList(categoryId) ?? [];
}

export function findSoundByIndex(categoryId, index, sourceType) {
  return getEditorList(categoryId, sourceType).find((item) => sameIndex(item?.index, index)) ?? null;
}

export function getEditorCurrentSound() {
  return findSoundByIndex(editorState.categoryId, editorState.index, editorState.sourceType);
}

export function isEditingTrack() {
  return editorState.sourceType === 'bgm';
}

// The drawer's elements are drawn once at load and looked up by id.
export function editorElement(id) {
  return globalThis.document?.getElementById(id) ?? null;
}
