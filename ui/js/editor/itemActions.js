// The drawer's actions on the whole item: clear, delete, copy, reset to the
// factory content and replace its file.
import { state } from '../shell/state.js';
import { pageHooks, scheduleAppStoreSave } from '../shell/pageHooks.js';
import { showEditorConfirm } from '../shell/dialogs.js';
import { showToast } from '../shell/toasts.js';
import { buildSoundClipboardPayload } from '../store/clipboard.js';
import { buildSoundExportPayload } from '../store/soundRecords.js';
import { createRecycleEntry, pushRecycleEntry } from '../store/recycle.js';
import { createSoundItem } from '../store/soundItem.js';
import { soundSourceNames } from '../store/builtinTables.js';
import { soundState } from '../playback/playbackState.js';
import { bgmState } from '../bgm/bgmState.js';
import { createBgmTrack } from '../bgm/trackRecord.js';
import { requestSoundImport } from '../board/soundImport.js';
import { editorState, getEditorCurrentSound, getEditorList, isEditingTrack, sameIndex } from './editorState.js';
import { closeEditor } from './drawerOpen.js';
import { applyEditorValues } from './fillFields.js';
import { renderEditor } from './drawerRender.js';
import { bumpBackupHint } from '../board/backupHint.js';
import { stopCurrentSound } from '../playback/soundEngine.js';
import { syncBgmCurrent } from '../bgm/player.js';

function hasContent(item) {
  return Boolean(item && (item.name || item.src));
}

function redrawOwnPage() {
  if (isEditingTrack()) {
    if (state.route === 'bg-music') pageHooks.renderBgMusicPage();
  } else {
    pageHooks.renderMySoundsModule();
  }
}

// The content of a fresh item laid over the item, which keeps its index,
// type and playing mark.
function layOver(item, fresh) {
  const { index: _index, type: _type, curr: _curr, ...content } = fresh;
  Object.assign(item, content);
}

function emptyContent(item, track) {
  if (!track) return createSoundItem('', { index: item.index });
  return { ...createBgmTrack('', { index: item.index }), audioUrl: '', sourceLabel: '未设置' };
}

function recycle(item, track, position) {
  const payload = buildSoundExportPayload(item, true);
  pushRecycleEntry(createRecycleEntry(track ? 'bgm' : 'sound', payload, {
    categoryId: editorState.categoryId,
    soundIndex: item.index,
    order: position,
    name: item.name,
  }));
}

export function clearSoundInfo(removeButton) {
  const track = isEditingTrack();
  const list = getEditorList(editorState.categoryId, editorState.sourceType);
  const position = list.findIndex((entry) => sameIndex(entry?.index, editorState.index));
  if (position < 0) return false;
  const item = list[position];
  const hadContent = hasContent(item);
  const currentSound = !track && sameIndex(soundState.currentId, item.index);
  const currentTrack = track && sameIndex(bgmState.currentId, item.index);
  if (removeButton && list.length > 1) {
    if (hadContent) recycle(item, track, position);
    list.splice(position, 1);
    if (currentSound) stopCurrentSound();
    if (currentTrack) syncBgmCurrent(list[0] ?? null, false);
  } else {
    layOver(item, emptyContent(item, track));
    if (currentSound) stopCurrentSound();
    if (currentTrack) syncBgmCurrent(null);
  }
  if (hadContent) bumpBackupHint(1);
  scheduleAppStoreSave();
  redrawOwnPage();
  closeEditor();
  return true;
}

export function clearSoundInfoSafe(removeButton) {
  if (!getEditorCurrentSound()) return;
  const question = removeButton ? '确定要删除此按钮吗？' : '确定要清空此音效的所有信息吗？';
  showEditorConfirm(question, () => clearSoundInfo(Boolean(removeButton)));
}

export function copyCurrentSound() {
  const item = getEditorCurrentSound();
  if (!item) return false;
  const track = isEditingTrack();
  state.clipboard = buildSoundClipboardPayload(item, track ? 'bgm' : 'sound');
  showToast(track ? '已复制背景音乐，可到“我的音效”中右键粘贴。' : '复制成功');
  return true;
}

function factoryName(item) {
  if (isEditingTrack()) return '';
  const names = Object.hasOwn(soundSourceNames, editorState.categoryId) ? soundSourceNames[editorState.categoryId] : [];
  const list = getEditorList(editorState.categoryId, 'sound');
  const position = list.findIndex((entry) => sameIndex(entry?.index, item.index));
  return position >= 0 && position < names.length ? names[position] : '';
}

export function resetSoundToFactory() {
  const item = getEditorCurrentSound();
  if (!item) return false;
  layOver(item, { ...createSoundItem(factoryName(item), { index: item.index }), bgColor: '', textColor: '' });
  scheduleAppStoreSave();
  applyEditorValues();
  renderEditor();
  if (!isEditingTrack() && state.route === 'my-sounds') pageHooks.renderMySoundsModule();
  return true;
}

export function resetSoundToFactorySafe() {
  if (!getEditorCurrentSound()) return;
  showEditorConfirm('确定要将此音效恢复为出厂默认设置吗？当前所有自定义配置将被清除。', resetSoundToFactory);
}

export function replaceEditedFile() {
  if (isEditingTrack() || !getEditorCurrentSound()) return;
  requestSoundImport(editorState.categoryId, editorState.index);
}

// The board's import replaced this slot's file: fill the fields again.
export function refreshEditorForSound(sound) {
  if (!state.editorOpen || !sound || !sameIndex(editorState.index, sound.index)) return;
  applyEditorValues();
  renderEditor();
}
