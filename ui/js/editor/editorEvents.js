// Every handler of the drawer, bound once when the page script loads. The
// drawer's content is drawn here too, before anything looks it up.
import { state } from '../shell/state.js';
import { editorElement } from './editorState.js';
import { EDITOR_DRAWER_MARKUP } from './drawerMarkup.js';
import { closeEditor } from './drawerOpen.js';
import { saveEditor } from './saveEditor.js';
import { clearSoundInfoSafe, copyCurrentSound, replaceEditedFile, resetSoundToFactorySafe } from './itemActions.js';
import { updateNameCounter } from './fillFields.js';
import { markColorTouched } from './colorTracking.js';
import { refreshEditorMeta } from './meta.js';
import {
  applyEditorCutPreset,
  clearEditedClip,
  nudgeEditorCutField,
  onCutFieldCommit,
  onCutFieldInput,
  onCutSliderInput,
  onCutSwitchChanged,
  setEditorCutTimeDisplay,
} from './cutControls.js';
import {
  applyStylePreset,
  copySliderToField,
  readFadeInTime,
  resetEditorStyle,
  syncEditorFadeInControls,
  syncEditorStyleControls,
} from './styleControls.js';
import { toggleWaveFold } from './waveformFold.js';
import { loadEditorWaveform } from './waveformLoad.js';
import { bindEditorWaveformEvents } from './waveformDrag.js';
import { bindEditorPreviewStrip, previewAfterStyleChange, previewEditedClip, previewEditorCurrent, previewStyleSound } from './preview.js';
import { getShortcutCaptureTarget, toggleShortcutCapture, clearShortcutValue, onShortcutEnableChanged } from '../hotkeys/editorCapture.js';
import { consumeKeyEvent } from '../hotkeys/runtime.js';

const BUTTONS = {
  'editor-close': () => closeEditor(),
  'editor-save': () => saveEditor(),
  'editor-copy': () => copyCurrentSound(),
  'editor-clear': () => clearSoundInfoSafe(false),
  'editor-delete': () => clearSoundInfoSafe(true),
  'editor-reset-sound': () => resetSoundToFactorySafe(),
  'editor-replace-file': () => replaceEditedFile(),
  'editor-preview-play': () => previewEditorCurrent(),
  'preview-cut-sound': () => previewEditedClip(),
  'preview-style-btn': () => previewStyleSound(),
  'clear-cut-sound': () => clearEditedClip(),
  'wave-fold-toggle': () => toggleWaveFold(),
  'editor-wave-reload': () => loadEditorWaveform(true),
  'capture-part-shortcut': () => toggleShortcutCapture('part'),
  'capture-global-shortcut': () => toggleShortcutCapture('global'),
  'clear-part-shortcut': () => clearShortcutValue('part'),
  'clear-global-shortcut': () => clearShortcutValue('global'),
};

// [attribute, handler of its value]
const DATA_BUTTONS = [
  ['data-editor-cut-step', (value, button) => nudgeEditorCutField(value, button.getAttribute('data-step-direction'))],
  ['data-editor-cut-preset', (value) => applyEditorCutPreset(value)],
  ['data-cut-time-format', (value) => setEditorCutTimeDisplay(value)],
  ['data-editor-style-preset', (value) => {
    if (!applyStylePreset(value)) return;
    refreshEditorMeta();
    previewAfterStyleChange();
  }],
  ['data-editor-style-reset', (value) => {
    resetEditorStyle(value);
    refreshEditorMeta();
  }],
];

function onClick(event) {
  const button = event.target.closest?.('button');
  if (!button || button.disabled) return;
  if (Object.hasOwn(BUTTONS, button.id)) {
    BUTTONS[button.id]();
    return;
  }
  for (const [attribute, handler] of DATA_BUTTONS) {
    if (button.hasAttribute(attribute)) {
      handler(button.getAttribute(attribute), button);
      return;
    }
  }
}

const INPUT_HANDLERS = {
  'edit-name': () => {
    updateNameCounter();
    refreshEditorMeta();
  },
  'edit-bg-color': (target) => markColorTouched(target.id),
  'edit-text-color': (target) => markColorTouched(target.id),
  'edit-fade-in-time': () => refreshEditorMeta(),
  'edit-fade-in-time-range': (target) => {
    copySliderToField(target.id);
    refreshEditorMeta();
  },
  'edit-speed-range': (target) => copySliderToField(target.id),
  'edit-sound-vol-range': (target) => copySliderToField(target.id),
  'edit-cut-start': (target) => onCutFieldInput(target.id),
  'edit-cut-end': (target) => onCutFieldInput(target.id),
  'edit-cut-start-range': () => onCutSliderInput(),
  'edit-cut-end-range': () => onCutSliderInput(),
};

function styleCommitted() {
  syncEditorStyleControls();
  refreshEditorMeta();
  previewAfterStyleChange();
}

const CHANGE_HANDLERS = {
  'edit-has-cut': () => onCutSwitchChanged(),
  'edit-cut-start': () => onCutFieldCommit(),
  'edit-cut-end': () => onCutFieldCommit(),
  'edit-bg-color': (target) => markColorTouched(target.id),
  'edit-text-color': (target) => markColorTouched(target.id),
  'edit-use-part': (target) => onShortcutEnableChanged('part', target.checked),
  'edit-use-global': (target) => onShortcutEnableChanged('global', target.checked),
  'edit-fade-in': () => {
    syncEditorFadeInControls();
    refreshEditorMeta();
    previewAfterStyleChange();
  },
  'edit-fade-in-time': () => {
    // Committing writes the normalised time back into the field.
    const field = editorElement('edit-fade-in-time');
    if (field) field.value = String(readFadeInTime());
    syncEditorFadeInControls();
    refreshEditorMeta();
    previewAfterStyleChange();
  },
  'edit-fade-in-time-range': () => previewAfterStyleChange(),
  'edit-use-speed': styleCommitted,
  'edit-speed': styleCommitted,
  'edit-speed-range': styleCommitted,
  'edit-use-sound-vol': styleCommitted,
  'edit-sound-vol': styleCommitted,
  'edit-sound-vol-range': styleCommitted,
};

const CUT_TEXT_FIELDS = ['edit-cut-start', 'edit-cut-end'];

function routeByTarget(handlers) {
  return (event) => {
    const { target } = event;
    if (target && Object.hasOwn(handlers, target.id)) handlers[target.id](target);
  };
}

function isCaptureRunning() {
  return getShortcutCaptureTarget() !== null && state.editorTab === 'shortcut';
}

// Ctrl+S saves (the Command key does not), also while a shortcut is being
// recorded: the capture only sees it when the save was refused. Escape
// without Ctrl closes, unless a recording takes it.
function onKeyDown(event) {
  if (!state.editorOpen) return;
  if (event.ctrlKey && String(event.key).toLowerCase() === 's') {
    event.preventDefault();
    saveEditor();
    // The drawer is closed now; the same press must not go on to fire a
    // hotkey bound to it.
    if (!state.editorOpen) consumeKeyEvent(event);
    return;
  }
  if (isCaptureRunning()) return;
  if (event.key === 'Enter' && CUT_TEXT_FIELDS.includes(event.target?.id)) {
    onCutFieldCommit();
    return;
  }
  if (event.key === 'Escape' && !event.ctrlKey) {
    closeEditor();
    consumeKeyEvent(event);
  }
}

let bound = false;

export function bindEditorEvents() {
  const drawer = editorElement('editor-drawer');
  if (!drawer || bound) return;
  bound = true;
  drawer.innerHTML = EDITOR_DRAWER_MARKUP;
  drawer.addEventListener('click', onClick);
  drawer.addEventListener('input', routeByTarget(INPUT_HANDLERS));
  drawer.addEventListener('change', routeByTarget(CHANGE_HANDLERS));
  // Leaving a cut field commits it even when its text did not change.
  drawer.addEventListener('focusout', (event) => {
    if (CUT_TEXT_FIELDS.includes(event.target?.id)) onCutFieldCommit();
  });
  editorElement('editor-mask')?.addEventListener('click', () => closeEditor());
  drawer.ownerDocument.addEventListener('keydown', onKeyDown);
  bindEditorPreviewStrip();
  bindEditorWaveformEvents();
}
