// The context menu of a sound card: built for one slot, shown at a point and
// kept inside the window, closed by any click outside it.
import { state } from '../shell/state.js';
import { dom } from '../shell/dom.js';
import { MAX_PER_CATEGORY } from '../shell/constants.js';
import { escapeHtml, escapeAttr } from '../shell/escape.js';
import { pageHooks } from '../shell/pageHooks.js';
import { getCategoryList } from '../store/library.js';
import { contextMenuState } from './boardState.js';
import { findSlotInCategory } from './slotLookup.js';
import { clampMenuPosition } from './menuPosition.js';

// One entry per row; null is a divider.
export function soundMenuEntries(slot, { playing, clipboardFilled, listLength }) {
  return [
    { action: 'toggle-play', label: playing ? '停止播放' : '播放音效', disabled: false },
    { action: 'edit', label: '编辑音效', disabled: false },
    { action: 'import', label: '导入音效', disabled: false },
    null,
    { action: 'copy', label: '复制音效', disabled: !slot?.name },
    { action: 'paste', label: '粘贴音效', disabled: !clipboardFilled },
    null,
    { action: 'clear', label: '清空信息', disabled: !(slot?.name || slot?.src) },
    { action: 'delete', label: '删除按钮', disabled: false },
    { action: 'append', label: '在末尾添加空白按钮', disabled: listLength >= MAX_PER_CATEGORY },
  ];
}

function entryMarkup(entry) {
  if (!entry) return '<div class="sound-context-divider"></div>';
  return `<button type="button" class="sound-context-item" data-sound-menu-action="${escapeAttr(entry.action)}"${entry.disabled ? ' disabled' : ''}>`
    + `${escapeHtml(entry.label)}</button>`;
}

export function buildSoundContextMenu(categoryId, soundIndex) {
  const menu = dom.soundContextMenu;
  if (!menu) return;
  const slot = findSlotInCategory(categoryId, soundIndex);
  const entries = soundMenuEntries(slot, {
    playing: Boolean(slot?.curr) && Boolean(pageHooks.isSoundPlaying()),
    clipboardFilled: Boolean(state.clipboard),
    listLength: getCategoryList(categoryId)?.length ?? 0,
  });
  menu.innerHTML = entries.map(entryMarkup).join('');
}

function viewportSize() {
  const win = globalThis.window;
  const root = globalThis.document?.documentElement;
  return {
    width: win?.innerWidth || root?.clientWidth || 0,
    height: win?.innerHeight || root?.clientHeight || 0,
  };
}

export function openSoundContextMenu(categoryId, soundIndex, x, y) {
  const menu = dom.soundContextMenu;
  if (!menu) return;
  Object.assign(contextMenuState, { open: true, menuKind: 'sound', categoryId, soundIndex: Number(soundIndex), itemId: null });
  buildSoundContextMenu(categoryId, soundIndex);
  const { width, height } = viewportSize();
  const { left, top } = clampMenuPosition(x, y, width, height);
  menu.style.left = `${left}px`;
  menu.style.top = `${top}px`;
  menu.classList.remove('hidden');
}

// The slot fields stay, so an action that is still running can find its slot.
export function hideSoundContextMenu() {
  contextMenuState.open = false;
  contextMenuState.menuKind = 'sound';
  contextMenuState.itemId = null;
  const menu = dom.soundContextMenu;
  if (!menu) return;
  menu.classList.add('hidden');
  menu.innerHTML = '';
}
