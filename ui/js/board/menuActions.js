// The sound menu's entries at work, and closing the menu on clicks outside.
import { dom } from '../shell/dom.js';
import { showEditorConfirm } from '../shell/dialogs.js';
import { elementFromEventTarget, isEditorControl } from '../shell/clickTargets.js';
import { contextMenuState } from './boardState.js';
import { findSlotInCategory } from './slotLookup.js';
import { hideSoundContextMenu } from './contextMenu.js';
import { requestSoundImport } from './soundImport.js';
import {
  playSoundByIndex,
  copySoundSlot,
  pasteSoundToTarget,
  clearSoundSlot,
  removeSoundButton,
  appendEmptyButton,
} from './slotOperations.js';
import { openEditor } from '../editor/drawerOpen.js';

const soundMenuActions = {
  'toggle-play': (categoryId, index) => playSoundByIndex(index),
  edit: (categoryId, index) => openEditor(categoryId, index, 'edit', 'sound'),
  import: (categoryId, index) => requestSoundImport(categoryId, index),
  copy: (categoryId, index) => copySoundSlot(categoryId, index),
  paste: (categoryId, index) => pasteSoundToTarget(categoryId, index),
  clear: (categoryId, index) => showEditorConfirm('确定要清空此音效的所有信息吗？', () => clearSoundSlot(categoryId, index)),
  delete: (categoryId, index) => showEditorConfirm('确定要删除此按钮吗？', () => removeSoundButton(categoryId, index)),
  append: (categoryId) => appendEmptyButton(categoryId),
};

export function runSoundMenuAction(action) {
  const { categoryId, soundIndex } = contextMenuState;
  hideSoundContextMenu();
  const run = soundMenuActions[action];
  if (!run || !findSlotInCategory(categoryId, soundIndex)) return false;
  run(categoryId, soundIndex);
  return true;
}

function onMenuClick(event) {
  if (contextMenuState.menuKind !== 'sound') return;
  const target = elementFromEventTarget(event.target);
  const entry = target?.closest('[data-sound-menu-action]');
  if (!entry || entry.disabled || entry.hasAttribute('disabled')) return;
  event.stopPropagation();
  runSoundMenuAction(entry.getAttribute('data-sound-menu-action'));
}

// Capture phase: a click that opens the menu again (a card's edit button)
// first closes the old one, and the new one stays.
function onDocumentClick(event) {
  if (!contextMenuState.open) return;
  const target = elementFromEventTarget(event.target);
  if (target && dom.soundContextMenu?.contains(target)) return;
  if (isEditorControl(target)) return;
  hideSoundContextMenu();
}

export function bindContextMenuEvents(doc = globalThis.document) {
  dom.soundContextMenu?.addEventListener('click', onMenuClick);
  dom.soundContextMenu?.addEventListener('contextmenu', (event) => event.preventDefault());
  doc.addEventListener('click', onDocumentClick, true);
}
