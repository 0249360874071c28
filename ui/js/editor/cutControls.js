// The cut tab: every change of the range goes through updateEditorCutRange,
// which clamps it, rewrites both fields and sliders and ticks the switch by
// whether the range still cuts anything.
import { state } from '../shell/state.js';
import { scheduleAppStoreSave } from '../shell/pageHooks.js';
import {
  CUT_TIME_FORMATS,
  clampCutRange,
  currentCutTimeFormat,
  cutPresetRange,
  formatEditorCutTime,
  formatEditorSeconds,
  getCutMax,
  hasMeaningfulCutRange,
  parseEditorTimeValue,
} from './cutTime.js';
import { editorElement, getEditorCurrentSound } from './editorState.js';
import { fieldValue, isCutSwitchOn } from './cutDraft.js';
import { refreshEditorMeta } from './meta.js';

const NUDGE_STEP = 0.1;
const NO_DURATION_TEXT = '当前音效暂无可用时长，导入或试听后会自动更新。';

function parsedOr(id, fallback) {
  const value = parseEditorTimeValue(fieldValue(id));
  return Number.isFinite(value) ? value : fallback;
}

function setCutSwitch(on) {
  const box = editorElement('edit-has-cut');
  if (box) box.checked = on;
}

// typedField: the text field the user is typing in, left as typed until
// it is committed.
export function syncEditorCutInputs(start, end, typedField = '') {
  const write = (id, value) => {
    const element = editorElement(id);
    if (element && id !== typedField) element.value = value;
  };
  write('edit-cut-start', formatEditorCutTime(start, { withUnit: false }));
  write('edit-cut-end', formatEditorCutTime(end, { withUnit: false }));
  write('edit-cut-start-range', String(start));
  write('edit-cut-end-range', String(end));
}

function writeCutSummary(sound, start, end) {
  const summary = editorElement('cut-summary');
  if (!summary) return;
  const max = getCutMax(sound);
  summary.textContent = max > 0
    ? `总时长 ${formatEditorSeconds(max)}，当前剪辑 ${formatEditorSeconds(Math.max(0, end - start))}`
    : NO_DURATION_TEXT;
}

function showRange(sound, start, end, typedField = '') {
  syncEditorCutInputs(start, end, typedField);
  setCutSwitch(hasMeaningfulCutRange(getCutMax(sound), start, end));
  writeCutSummary(sound, start, end);
}

export function updateEditorCutRange(nextStart, nextEnd, { typedField = '' } = {}) {
  const sound = getEditorCurrentSound();
  if (!sound) return;
  const [start, end] = clampCutRange(sound, nextStart, nextEnd);
  showRange(sound, start, end, typedField);
  refreshEditorMeta(sound);
}

export function syncEditorCutTimeDisplayControls(sound) {
  const format = currentCutTimeFormat();
  for (const button of editorElement('editor-cut-time-format')?.querySelectorAll('[data-cut-time-format]') ?? []) {
    button.classList.toggle('active', button.getAttribute('data-cut-time-format') === format);
  }
  for (const id of ['edit-cut-start', 'edit-cut-end']) {
    const input = editorElement(id);
    if (!input) continue;
    input.setAttribute('inputmode', format === 'clock' ? 'text' : 'decimal');
    input.setAttribute('placeholder', format === 'clock' ? '00:00:00.0' : '0.0');
  }
  if (!sound) return;
  const [start, end] = clampCutRange(sound, fieldValue('edit-cut-start'), fieldValue('edit-cut-end'));
  syncEditorCutInputs(start, end);
  writeCutSummary(sound, start, end);
}

export function renderCutControls(sound) {
  if (!sound) return;
  const max = getCutMax(sound);
  const [start, end] = Array.isArray(sound.range)
    ? clampCutRange(sound, sound.range[0], sound.range[1])
    : [0, max];
  for (const id of ['edit-cut-start-range', 'edit-cut-end-range']) {
    editorElement(id)?.setAttribute('max', String(max));
  }
  showRange(sound, start, end);
  syncEditorCutTimeDisplayControls(sound);
}

export function setEditorCutTimeDisplay(format) {
  if (!CUT_TIME_FORMATS.includes(format) || format === state.editorCutTimeDisplay) return;
  state.editorCutTimeDisplay = format;
  const sound = getEditorCurrentSound();
  syncEditorCutTimeDisplayControls(sound);
  refreshEditorMeta(sound);
  scheduleAppStoreSave();
}

function currentFieldRange(sound) {
  return [parsedOr('edit-cut-start', 0), parsedOr('edit-cut-end', getCutMax(sound))];
}

export function nudgeEditorCutField(field, direction) {
  const sound = getEditorCurrentSound();
  if (!sound) return;
  const step = direction === 'decrease' ? -NUDGE_STEP : NUDGE_STEP;
  const [start, end] = currentFieldRange(sound);
  if (field === 'start') updateEditorCutRange(start + step, end);
  else if (field === 'end') updateEditorCutRange(start, end + step);
}

export function applyEditorCutPreset(preset) {
  const sound = getEditorCurrentSound();
  if (!sound) return;
  const range = cutPresetRange(preset, getCutMax(sound));
  if (range) updateEditorCutRange(range[0], range[1]);
  else refreshEditorMeta(sound);
}

export function clearEditedClip() {
  const sound = getEditorCurrentSound();
  if (!sound) return;
  setCutSwitch(false);
  updateEditorCutRange(0, getCutMax(sound));
}

// Ticking the switch keeps the fields when they hold a range; unticking
// always restores the whole file.
export function onCutSwitchChanged() {
  const sound = getEditorCurrentSound();
  if (!sound) return;
  if (!isCutSwitchOn()) {
    updateEditorCutRange(0, getCutMax(sound));
    return;
  }
  if (!(parsedOr('edit-cut-end', 0) > parsedOr('edit-cut-start', 0))) updateEditorCutRange(0, getCutMax(sound));
}

// Typing applies as soon as both fields parse, but the field being typed in
// keeps its text ("2." on the way to "2.5"), and a half-typed number never
// reorders the range: "1" on the way to "15" in the end field, with the start
// at 12, waits for the commit instead of swapping the ends. Committing
// (change, blur, Enter) always applies, swap included, and writes both
// fields in the current format.
export function onCutFieldInput(typedField) {
  const start = parseEditorTimeValue(fieldValue('edit-cut-start'));
  const end = parseEditorTimeValue(fieldValue('edit-cut-end'));
  if (!Number.isFinite(start) || !Number.isFinite(end) || end < start) return;
  updateEditorCutRange(start, end, { typedField });
}

export function onCutFieldCommit() {
  updateEditorCutRange(fieldValue('edit-cut-start'), fieldValue('edit-cut-end'));
}

export function onCutSliderInput() {
  updateEditorCutRange(fieldValue('edit-cut-start-range'), fieldValue('edit-cut-end-range'));
}
