// Setting the cut range by dragging on the waveform: the two handles, the
// whole kept range, or a press elsewhere that moves the nearer edge.
import { state } from '../shell/state.js';
import { editorElement, getEditorCurrentSound } from './editorState.js';
import { getEditorCutDraft } from './cutDraft.js';
import { updateEditorCutRange } from './cutControls.js';
import { getEditorWaveformDuration, renderEditorWaveform } from './waveformDraw.js';
import { editorWaveformState } from './waveformState.js';

const HANDLE_TYPES = {
  'editor-wave-start-handle': 'start',
  'editor-wave-end-handle': 'end',
  'editor-wave-selection': 'range',
};

export function getEditorWaveTimeFromClientX(clientX) {
  const track = editorElement('editor-wave-track');
  const duration = getEditorWaveformDuration();
  const box = track?.getBoundingClientRect();
  if (!box || !(box.width > 0) || !(duration > 0)) return 0;
  const ratio = Math.min(1, Math.max(0, (Number(clientX) - box.left) / box.width));
  return Math.round(ratio * duration * 10) / 10;
}

export function beginEditorWaveformDrag(type, event) {
  const sound = getEditorCurrentSound();
  if (!sound) return;
  const draft = getEditorCutDraft(sound);
  if (!(draft.max > 0)) return;
  editorWaveformState.dragging = {
    type,
    pointerId: event?.pointerId ?? null,
    originStart: draft.start,
    originEnd: draft.end,
    originTime: getEditorWaveTimeFromClientX(event?.clientX),
    max: draft.max,
  };
}

export function updateEditorWaveformDrag(clientX) {
  const drag = editorWaveformState.dragging;
  if (!drag) return;
  const time = getEditorWaveTimeFromClientX(clientX);
  if (drag.type === 'start') {
    updateEditorCutRange(time, drag.originEnd);
  } else if (drag.type === 'end') {
    updateEditorCutRange(drag.originStart, time);
  } else {
    const length = drag.originEnd - drag.originStart;
    const start = Math.min(Math.max(0, drag.max - length), Math.max(0, drag.originStart + time - drag.originTime));
    updateEditorCutRange(start, start + length);
  }
}

export function stopEditorWaveformDrag() {
  editorWaveformState.dragging = null;
}

function onTrackPointerDown(event) {
  if (!state.editorOpen || state.editorTab !== 'cut') return;
  const sound = getEditorCurrentSound();
  if (!sound || !(getEditorWaveformDuration(sound) > 0)) return;
  event.preventDefault();
  const hit = Object.keys(HANDLE_TYPES).find((id) => event.target?.closest?.(`#${id}`));
  if (hit) {
    beginEditorWaveformDrag(HANDLE_TYPES[hit], event);
    return;
  }
  const time = getEditorWaveTimeFromClientX(event.clientX);
  const draft = getEditorCutDraft(sound);
  const edge = Math.abs(time - draft.start) <= Math.abs(time - draft.end) ? 'start' : 'end';
  if (edge === 'start') updateEditorCutRange(time, draft.end);
  else updateEditorCutRange(draft.start, time);
  beginEditorWaveformDrag(edge, event);
}

function isDragPointer(event) {
  const drag = editorWaveformState.dragging;
  return Boolean(drag) && (drag.pointerId === null || event.pointerId === undefined || event.pointerId === drag.pointerId);
}

// Bound once with the drawer; moves and releases count anywhere in the window.
export function bindEditorWaveformEvents() {
  const track = editorElement('editor-wave-track');
  const view = track?.ownerDocument?.defaultView;
  if (!track || !view) return;
  track.addEventListener('pointerdown', onTrackPointerDown);
  view.addEventListener('pointermove', (event) => {
    if (isDragPointer(event)) updateEditorWaveformDrag(event.clientX);
  });
  const release = (event) => {
    if (isDragPointer(event)) stopEditorWaveformDrag();
  };
  view.addEventListener('pointerup', release);
  view.addEventListener('pointercancel', release);
  view.addEventListener('resize', () => {
    if (state.editorOpen) renderEditorWaveform();
  });
}
