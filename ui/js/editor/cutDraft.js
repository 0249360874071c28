// The cut range as the drawer's fields hold it now, read by the cut tab, the
// meta line, the waveform and the preview alike.
import { clampCutRange, getCutMax, hasMeaningfulCutRange } from './cutTime.js';
import { editorElement } from './editorState.js';

export function fieldValue(id) {
  return editorElement(id)?.value ?? '';
}

export function isCutSwitchOn() {
  return Boolean(editorElement('edit-has-cut')?.checked);
}

export function getEditorCutDraft(sound) {
  const max = getCutMax(sound);
  const [start, end] = clampCutRange(sound, fieldValue('edit-cut-start'), fieldValue('edit-cut-end'));
  const enabled = isCutSwitchOn() && hasMeaningfulCutRange(max, start, end);
  return { max, start, end, length: Math.max(0, end - start), enabled };
}

export function getEditorCutPayload(sound) {
  const draft = getEditorCutDraft(sound);
  return draft.enabled ? [draft.start, draft.end] : false;
}
