// Drawing the waveform card: the canvas at the screen's pixel density, the
// kept range in the warm colour, the overlays and the playhead.
import { editorElement, getEditorCurrentSound } from './editorState.js';
import { getEditorCutDraft } from './cutDraft.js';
import { formatEditorSeconds } from './cutTime.js';
import { getEditorPreviewPlaybackSnapshot } from './preview.js';
import { buildEditorWaveformPeaks } from './waveformPeaks.js';
import { WAVEFORM_BUCKET_COUNT, editorWaveformState } from './waveformState.js';

const WHOLE_LOOK = {
  top: 'rgba(236, 241, 248, 0.88)',
  bottom: 'rgba(154, 170, 194, 0.16)',
  alpha: 0.9,
  outline: 'rgba(255,255,255,0.18)',
  lineWidth: 1.25,
};
const KEPT_LOOK = {
  top: 'rgba(255, 171, 140, 0.96)',
  bottom: 'rgba(207, 57, 40, 0.28)',
  alpha: 1,
  outline: 'rgba(255, 196, 173, 0.86)',
  lineWidth: 1.4,
};
const MIN_HALF_HEIGHT = 6;
const HALF_HEIGHT_SHARE = 0.39;

function positive(value) {
  const number = Number(value);
  return Number.isFinite(number) && number > 0 ? number : 0;
}

function clampRatio(value) {
  return Math.min(1, Math.max(0, value));
}

// The length the view spans: the item's, else the last build's.
export function getEditorWaveformDuration(sound = getEditorCurrentSound()) {
  return positive(sound?.duration) || positive(sound?.rangeMax) || positive(editorWaveformState.duration);
}

function pixelRatio() {
  const ratio = Number(globalThis.window?.devicePixelRatio);
  return Number.isFinite(ratio) && ratio > 0 ? ratio : 1;
}

// The canvas gets device pixels; drawing stays in CSS pixels.
function sizeCanvas(canvas, track) {
  const box = track.getBoundingClientRect();
  const width = Math.max(1, Math.round(box.width || 0));
  const height = Math.max(1, Math.round(box.height || 0));
  const ratio = pixelRatio();
  const deviceWidth = Math.max(1, Math.round(width * ratio));
  const deviceHeight = Math.max(1, Math.round(height * ratio));
  if (canvas.width !== deviceWidth) canvas.width = deviceWidth;
  if (canvas.height !== deviceHeight) canvas.height = deviceHeight;
  return { width, height, ratio };
}

export function drawEditorWaveformGrid(context, width, height) {
  context.lineWidth = 1;
  [0, 0.25, 0.5, 0.75, 1].forEach((share, i) => {
    const outer = i === 0 || i === 4;
    context.strokeStyle = outer ? 'rgba(255,255,255,0.08)' : 'rgba(255,255,255,0.05)';
    context.beginPath();
    context.moveTo(share * width, 0);
    context.lineTo(share * width, height);
    context.stroke();
  });
  context.strokeStyle = 'rgba(255,255,255,0.08)';
  context.beginPath();
  context.moveTo(0, height / 2);
  context.lineTo(width, height / 2);
  context.stroke();
}

// The upper and lower outline of the mirrored shape, left to right.
export function createWaveformPolygonPoints(peaks, width, height) {
  const middle = height / 2;
  const count = peaks.length;
  const upper = [];
  const lower = [];
  peaks.forEach((peak, i) => {
    const x = count === 1 ? 0 : Math.min(width, (i * width) / (count - 1));
    const half = Math.max(MIN_HALF_HEIGHT, positive(peak) * HALF_HEIGHT_SHARE * height);
    upper.push([x, middle - half]);
    lower.push([x, middle + half]);
  });
  return { upper, lower };
}

function strokeLine(context, points) {
  if (!points.length) return;
  context.beginPath();
  context.moveTo(points[0][0], points[0][1]);
  for (const [x, y] of points.slice(1)) context.lineTo(x, y);
  context.stroke();
}

export function drawEditorWaveformShape(context, points, width, height, look) {
  const middle = height / 2;
  context.save();
  context.globalAlpha = look.alpha;
  const gradient = context.createLinearGradient(0, 0, 0, height);
  gradient.addColorStop(0, look.top);
  gradient.addColorStop(1, look.bottom);
  context.beginPath();
  context.moveTo(0, middle);
  for (const [x, y] of points.upper) context.lineTo(x, y);
  for (const [x, y] of [...points.lower].reverse()) context.lineTo(x, y);
  context.closePath();
  context.fillStyle = gradient;
  context.fill();
  context.strokeStyle = look.outline;
  context.lineWidth = look.lineWidth;
  strokeLine(context, points.upper);
  strokeLine(context, points.lower);
  context.restore();
}

function paintCanvas(context, { width, height, ratio }, startX, endX) {
  context.setTransform(1, 0, 0, 1, 0, 0);
  context.clearRect(0, 0, context.canvas?.width ?? width * ratio, context.canvas?.height ?? height * ratio);
  context.setTransform(ratio, 0, 0, ratio, 0, 0);
  const background = context.createLinearGradient(0, 0, 0, height);
  background.addColorStop(0, 'rgba(255,255,255,0.025)');
  background.addColorStop(1, 'rgba(0,0,0,0.12)');
  context.fillStyle = background;
  context.fillRect(0, 0, width, height);
  drawEditorWaveformGrid(context, width, height);
  const peaks = editorWaveformState.peaks.length ? editorWaveformState.peaks : buildEditorWaveformPeaks(WAVEFORM_BUCKET_COUNT);
  const points = createWaveformPolygonPoints(peaks, width, height);
  drawEditorWaveformShape(context, points, width, height, WHOLE_LOOK);
  if (endX > startX) {
    context.save();
    context.beginPath();
    context.rect(startX, 0, endX - startX, height);
    context.clip();
    drawEditorWaveformShape(context, points, width, height, KEPT_LOOK);
    context.restore();
  }
}

function placeAt(id, ratio, { width, text, visible } = {}) {
  const element = editorElement(id);
  if (!element) return;
  element.style.left = `${ratio * 100}%`;
  if (width !== undefined) element.style.width = `${width * 100}%`;
  if (text !== undefined) element.textContent = text;
  if (visible !== undefined) element.style.opacity = visible ? '' : '0';
}

function setText(id, text) {
  const element = editorElement(id);
  if (element) element.textContent = text;
}

function keptRange(sound, duration) {
  if (!(duration > 0)) return { start: 0, end: 0, startRatio: 0, endRatio: 1 };
  const draft = sound ? getEditorCutDraft(sound) : { start: 0, end: duration };
  return { start: draft.start, end: draft.end, startRatio: clampRatio(draft.start / duration), endRatio: clampRatio(draft.end / duration) };
}

export function renderEditorWaveform() {
  const track = editorElement('editor-wave-track');
  const canvas = editorElement('editor-wave-canvas');
  if (!track || !canvas) return;
  const sound = getEditorCurrentSound();
  const duration = getEditorWaveformDuration(sound);
  const range = keptRange(sound, duration);
  // A folded card has nothing to paint; unfolding paints it.
  if (!editorElement('wave-fold-body')?.classList.contains('hidden')) {
    const size = sizeCanvas(canvas, track);
    const context = canvas.getContext?.('2d');
    if (context) paintCanvas(context, size, range.startRatio * size.width, range.endRatio * size.width);
  }

  const visible = duration > 0;
  placeAt('editor-wave-selection', range.startRatio, { width: Math.max(0, range.endRatio - range.startRatio), visible });
  placeAt('editor-wave-start-handle', range.startRatio, { visible });
  placeAt('editor-wave-end-handle', range.endRatio, { visible });
  placeAt('editor-wave-start-label', range.startRatio, { text: formatEditorSeconds(range.start), visible });
  placeAt('editor-wave-end-label', range.endRatio, { text: formatEditorSeconds(range.end || duration), visible });
  setText('editor-wave-middle-label', visible ? formatEditorSeconds(duration / 2) : '--');
  setText('editor-wave-max-label', visible ? formatEditorSeconds(duration) : '--');
  syncEditorWaveformPlayhead();
}

// Shown only while the edited item is the current, playing item of its player.
export function syncEditorWaveformPlayhead() {
  const head = editorElement('editor-wave-playhead');
  if (!head) return;
  const sound = getEditorCurrentSound();
  const duration = getEditorWaveformDuration(sound);
  const snapshot = sound && duration > 0 ? getEditorPreviewPlaybackSnapshot(sound) : null;
  if (!snapshot?.playing) {
    head.classList.add('hidden');
    return;
  }
  head.classList.remove('hidden');
  head.style.left = `${clampRatio(Number(snapshot.audio.currentTime) / duration || 0) * 100}%`;
}
