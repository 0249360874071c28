// The drawer's derived views: the mode pill, the information card and the
// waveform.
import { state } from '../shell/state.js';
import { escapeHtml } from '../shell/escape.js';
import { normalizeShortcutText } from '../shell/shortcutText.js';
import { formatEditorCutTime } from './cutTime.js';
import { editorElement, getEditorCurrentSound } from './editorState.js';
import { getEditorCutDraft } from './cutDraft.js';
import { readFadeInTime, syncEditorFadeInControls } from './styleControls.js';
import { renderEditorWaveform } from './waveformDraw.js';

const MODE_LABELS = { part: '当前生效: 局部', global: '当前生效: 全局', none: '快捷键已关闭' };

function activeMode() {
  return Object.hasOwn(MODE_LABELS, state.shortcutType) ? state.shortcutType : 'none';
}

export function getEditorActiveModeLabel() {
  return MODE_LABELS[activeMode()];
}

export function syncEditorShortcutModePill() {
  const pill = editorElement('editor-shortcut-mode-pill');
  if (!pill) return;
  pill.className = `editor-mode-pill ${activeMode()}`;
  pill.textContent = getEditorActiveModeLabel();
}

function tickedField(toggleId, fieldId) {
  if (!editorElement(toggleId)?.checked) return '';
  return normalizeShortcutText(String(editorElement(fieldId)?.value ?? '').trim());
}

function shownShortcut(sound) {
  return tickedField('edit-use-global', 'edit-global-shortcut')
    || tickedField('edit-use-part', 'edit-part-shortcut')
    || normalizeShortcutText(sound.global_shortcut || '')
    || normalizeShortcutText(sound.part_shortcut || '')
    || '未设置';
}

function durationText(sound) {
  const seconds = Number(sound.duration);
  return Number.isFinite(seconds) && seconds > 0 ? `${seconds.toFixed(1)}s` : '未读取';
}

function statusText(sound) {
  const draft = getEditorCutDraft(sound);
  let text = draft.enabled ? `已剪 ${formatEditorCutTime(draft.length)}` : '完整播放';
  if (editorElement('edit-fade-in')?.checked) text += ` / 淡入 ${readFadeInTime()}ms`;
  return text;
}

export function renderEditorBaseMetaDetailed(sound) {
  const card = editorElement('editor-base-meta');
  if (!card || !sound) return;
  const rows = [
    ['来源', sound.sourceLabel || '本地音效'],
    ['时长', durationText(sound)],
    ['快捷键', shownShortcut(sound)],
    ['状态', statusText(sound)],
  ];
  card.innerHTML = rows
    .map(([label, value]) => `<div class="editor-meta-row"><span class="editor-meta-label">${escapeHtml(label)}</span><span class="editor-meta-value">${escapeHtml(value)}</span></div>`)
    .join('');
}

export function refreshEditorMeta(sound = getEditorCurrentSound()) {
  syncEditorFadeInControls();
  syncEditorShortcutModePill();
  if (sound) renderEditorBaseMetaDetailed(sound);
  renderEditorWaveform();
}
