// Checking the shortcut tab before a save: enabled fields need a value, the
// two fields differ, and a holder of the same combination gives it up only
// when the user agrees.
import { askToRelease, findAppShortcutConflict, resolveShortcutConflictRef } from '../hotkeys/conflicts.js';
import { clearSettingsShortcutValue } from '../hotkeys/settingsCapture.js';
import { normalizeShortcutText, shortcutEquals } from '../shell/shortcutText.js';
import { editorElement, editorState } from './editorState.js';
import { setEditorTab } from './drawerRender.js';

const SCOPES = [
  { key: 'part', label: '局部快捷键', field: 'part_shortcut', missing: '已启用局部快捷键，但还没有录入组合键。' },
  { key: 'global', label: '全局快捷键', field: 'global_shortcut', missing: '已启用全局快捷键，但还没有录入组合键。' },
];
const SAME_KEYS_TEXT = '同一个音效的局部快捷键和全局快捷键不能设置成同一组按键。';

function fieldShortcut(key) {
  if (!editorElement(`edit-use-${key}`)?.checked) return '';
  return normalizeShortcutText(String(editorElement(`edit-${key}-shortcut`)?.value ?? '').trim());
}

function refuse(tip) {
  setEditorTab('shortcut');
  if (tip) {
    const line = editorElement('shortcut-capture-tip');
    if (line) line.textContent = tip;
  }
  return null;
}

// False when the user keeps the other binding.
function releaseHolders(scope, value) {
  const action = findAppShortcutConflict(value);
  if (action) {
    const question = `${scope.label} ${value} 已被 快捷键设置 的「${action.name || '未命名'}」占用，是否解除对方绑定并继续保存？`;
    if (!askToRelease(question)) return false;
    clearSettingsShortcutValue(action.actionId, false);
  }
  const holder = resolveShortcutConflictRef(value, scope.field, editorState.index);
  if (holder) {
    const question = `${scope.label} ${value} 已被「${holder.name || '未命名'}」占用，是否解除对方绑定并继续保存？`;
    if (!askToRelease(question)) return false;
    holder.item[scope.field] = '';
  }
  return true;
}

// Answers { part_shortcut, global_shortcut } to store, or null on a refusal.
export function validateEditorShortcuts() {
  const values = Object.fromEntries(SCOPES.map((scope) => [scope.key, fieldShortcut(scope.key)]));
  for (const scope of SCOPES) {
    if (editorElement(`edit-use-${scope.key}`)?.checked && !values[scope.key]) return refuse(scope.missing);
  }
  if (values.part && values.global && shortcutEquals(values.part, values.global)) return refuse(SAME_KEYS_TEXT);
  for (const scope of SCOPES) {
    if (values[scope.key] && !releaseHolders(scope, values[scope.key])) return refuse('');
  }
  return { part_shortcut: values.part, global_shortcut: values.global };
}
