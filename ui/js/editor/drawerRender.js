// Drawing the drawer: titles and labels by the kind of item, the tab bar and
// the panel of the current tab.
import { state } from '../shell/state.js';
import { editorElement, getEditorCurrentSound, isEditingTrack } from './editorState.js';
import { syncEditorCutTimeDisplayControls } from './cutControls.js';
import { syncEditorFadeInControls, syncEditorStyleControls } from './styleControls.js';
import { refreshEditorMeta, syncEditorShortcutModePill } from './meta.js';
import { renderEditorPreviewStrip } from './preview.js';
import { requestFrame } from './animationFrame.js';
import { renderEditorWaveform } from './waveformDraw.js';
import { getShortcutCaptureTarget, setShortcutCaptureState } from '../hotkeys/editorCapture.js';

export const EDITOR_TABS = Object.freeze([
  ['base', '基础设置'],
  ['shortcut', '快捷键'],
  ['cut', '剪辑'],
  ['style', '个性化'],
]);

const LABELS = {
  'field-name': '音效名称',
  'field-use-part': '启用局部快捷键（只在软件窗口处于激活、前台可操作时生效）',
  'field-use-global': '启用全局快捷键（在你切到别的软件、甚至窗口最小化后，也还能触发这个音效）',
  'field-has-cut': '已剪辑音效片段',
  'field-fade-in': '启用淡入',
  'field-speed': '播放速度',
  'field-sound-vol': '个性化音量',
  'editor-copy': '复制音效',
  'editor-clear': '清空信息',
  'editor-delete': '删除按钮',
  'editor-save': '保存修改',
};

function setText(id, text) {
  const element = editorElement(id);
  if (element) element.textContent = text;
}

function renderTabs() {
  const bar = editorElement('editor-tabs');
  if (bar) {
    const doc = bar.ownerDocument;
    bar.replaceChildren(...EDITOR_TABS.map(([id, label]) => {
      const button = doc.createElement('button');
      button.type = 'button';
      button.className = id === state.editorTab ? 'editor-tab active' : 'editor-tab';
      button.setAttribute('data-editor-tab', id);
      button.textContent = label;
      return button;
    }));
  }
  for (const [id] of EDITOR_TABS) editorElement(`panel-${id}`)?.classList.toggle('active', id === state.editorTab);
}

export function renderEditor() {
  const track = isEditingTrack();
  setText('editor-title', track ? '编辑背景音乐' : '编辑音效');
  setText('editor-subtitle', '');
  for (const [id, text] of Object.entries(LABELS)) setText(id, text);
  // The label sits beside the play/pause symbol, which stays in place.
  const previewLabel = editorElement('editor-preview-play')?.querySelector('.editor-preview-label');
  if (previewLabel) previewLabel.textContent = track ? '试听当前背景音乐' : '试听当前音效';
  // The board's import only replaces files of sound slots.
  const replace = editorElement('editor-replace-file');
  if (replace) replace.disabled = track;
  renderTabs();
  setShortcutCaptureState(getShortcutCaptureTarget());
  syncEditorFadeInControls();
  syncEditorShortcutModePill();
  syncEditorStyleControls();
  const sound = getEditorCurrentSound();
  syncEditorCutTimeDisplayControls(sound);
  if (sound) refreshEditorMeta(sound);
  renderEditorPreviewStrip(sound);
  requestFrame(() => {
    if (state.editorOpen && state.editorTab === 'cut') renderEditorWaveform();
  });
}

export function setEditorTab(tabId) {
  if (!tabId || tabId === state.editorTab) return;
  if (!EDITOR_TABS.some(([id]) => id === tabId)) return;
  if (state.editorTab === 'shortcut') setShortcutCaptureState(null);
  state.editorTab = tabId;
  renderEditor();
}
