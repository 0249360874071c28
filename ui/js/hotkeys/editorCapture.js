// Recording a slot's or track's local or global hotkey in the editor's
// shortcut tab. The edited item changes only when the editor is saved; here
// only the tab's fields change (and, with the user's consent, the holder of a
// combination gives it up).
import { normalizeShortcutKey, shortcutEquals } from '../shell/shortcutText.js';
import { getAppShortcutLabel } from './appShortcutItems.js';
import { askToRelease, conflictQuestion, findAppShortcutConflict, resolveShortcutConflictRef, SCOPE_APP } from './conflicts.js';
import { clearSettingsShortcutValue } from './settingsCapture.js';
import { consumeKeyEvent, isEditorCaptureLive, shortcutCaptureState } from './runtime.js';
import { getEditorCurrentSound } from '../editor/editorState.js';
import { refreshEditorMeta } from '../editor/meta.js';

export const CAPTURE_TIP = '正在录制快捷键，按下你需要的组合键，Esc 取消，Backspace 清空。';
export const SAME_KEYS_TIP = '局部快捷键和全局快捷键不能使用同一组按键。';

const EDITOR_FIELDS = {
  part: { field: 'part_shortcut', input: 'edit-part-shortcut', enable: 'edit-use-part', button: 'capture-part-shortcut' },
  global: { field: 'global_shortcut', input: 'edit-global-shortcut', enable: 'edit-use-global', button: 'capture-global-shortcut' },
};
const OTHER_TARGET = { part: 'global', global: 'part' };

// The editor redraws its content, so its elements are looked up each time.
function element(id) {
  return globalThis.document?.getElementById(id) ?? null;
}

function normalizeTarget(target) {
  return Object.hasOwn(EDITOR_FIELDS, target) ? target : null;
}

function setTip(text) {
  const tip = element('shortcut-capture-tip');
  if (tip) tip.textContent = text;
}

export function getShortcutCaptureTarget() {
  return shortcutCaptureState.target;
}

export function setShortcutCaptureState(target) {
  shortcutCaptureState.target = normalizeTarget(target);
  for (const [name, ids] of Object.entries(EDITOR_FIELDS)) {
    const button = element(ids.button);
    if (!button) continue;
    const recording = shortcutCaptureState.target === name;
    button.classList.toggle('active', recording);
    button.textContent = recording ? '录制中' : '开始录制';
  }
  setTip(shortcutCaptureState.target ? CAPTURE_TIP : '');
}

// A capture button: stops its own recording, else starts recording its field.
export function toggleShortcutCapture(target) {
  const name = normalizeTarget(target);
  setShortcutCaptureState(name && shortcutCaptureState.target === name ? null : name);
}

export function clearShortcutValue(target) {
  const ids = EDITOR_FIELDS[normalizeTarget(target)];
  if (!ids) return;
  const input = element(ids.input);
  const enable = element(ids.enable);
  if (input) input.value = '';
  if (enable) enable.checked = false;
  setShortcutCaptureState(null);
  refreshEditorMeta();
}

// Unticking a field's enable box ends that field's recording, so the next
// key cannot fill it and tick the box again.
export function onShortcutEnableChanged(target, checked) {
  const name = normalizeTarget(target);
  if (!checked && name && shortcutCaptureState.target === name) setShortcutCaptureState(null);
  refreshEditorMeta();
}

// Asks the holders of the combination to give it up; false keeps recording.
function releaseHolders(combination, field) {
  const action = findAppShortcutConflict(combination);
  if (action) {
    if (!askToRelease(conflictQuestion(combination, SCOPE_APP, getAppShortcutLabel(action.actionId)))) return false;
    clearSettingsShortcutValue(action.actionId, false);
  }
  const editedIndex = getEditorCurrentSound()?.index;
  const holder = resolveShortcutConflictRef(combination, field, editedIndex);
  if (holder) {
    if (!askToRelease(conflictQuestion(combination, holder.scope, holder.name))) return false;
    holder.item[field] = '';
  }
  return true;
}

export function handleShortcutCapture(event) {
  if (!isEditorCaptureLive()) return;
  consumeKeyEvent(event);
  const target = shortcutCaptureState.target;
  if (event.key === 'Escape') {
    setShortcutCaptureState(null);
    return;
  }
  if (event.key === 'Backspace' || event.key === 'Delete') {
    clearShortcutValue(target);
    return;
  }
  const combination = normalizeShortcutKey(event);
  if (!combination) return;
  const ids = EDITOR_FIELDS[target];
  if (shortcutEquals(element(EDITOR_FIELDS[OTHER_TARGET[target]].input)?.value, combination)) {
    setTip(SAME_KEYS_TIP);
    return;
  }
  if (!releaseHolders(combination, ids.field)) return;
  const input = element(ids.input);
  const enable = element(ids.enable);
  if (input) input.value = combination;
  if (enable) enable.checked = true;
  setShortcutCaptureState(null);
  refreshEditorMeta();
}
