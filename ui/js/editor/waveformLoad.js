// Building the edited item's waveform: the native extraction first, the web
// view's own decoder when that fails. Builds may overlap; only the newest
// (by request number) may touch the view.
import { state } from '../shell/state.js';
import { readAudioArrayBufferFromFilePath, readAudioArrayBufferFromSource } from '../playback/audioFileRead.js';
import { hasNativeInvoke } from '../shell/bridge.js';
import { editorElement, editorState, getEditorCurrentSound } from './editorState.js';
import { renderCutControls } from './cutControls.js';
import { refreshEditorMeta } from './meta.js';
import { renderEditorWaveform } from './waveformDraw.js';
import { computeWaveformPeaks, normalizeExternalWaveformPeaks } from './waveformPeaks.js';
import { WAVEFORM_BUCKET_COUNT, editorWaveformState } from './waveformState.js';
import { formatEditorWaveformError, getEditorWaveformSource, readAudioWaveformFromFilePath } from './waveformSource.js';

const SOURCE_LABELS = {
  idle: '等待解析',
  loading: '生成中',
  native: '原生波形',
  browser: '兼容解码',
  error: '解析失败',
};
const NO_AUDIO_TEXT = '当前音效还没有可用音频，导入或刷新时长后会自动生成波形。';
const LOADING_TEXT = '正在生成真实波形，请稍候...';
const READY_TEXT = '波形已就绪';
const FALLBACK_TEXT = '波形解析失败，已切换兼容模式。';

function positive(value) {
  const number = Number(value);
  return Number.isFinite(number) && number > 0 ? number : 0;
}

function roundToTenth(value) {
  return Math.round(value * 10) / 10;
}

export function setEditorWaveformSource(kind) {
  const shown = Object.hasOwn(SOURCE_LABELS, kind) ? kind : 'idle';
  editorWaveformState.sourceKind = shown;
  const badge = editorElement('editor-wave-source');
  if (!badge) return;
  badge.className = `wave-editor-source ${shown}`;
  badge.textContent = SOURCE_LABELS[shown];
}

export function setEditorWaveformStatus(message, isError = false) {
  const line = editorElement('editor-wave-status');
  if (!line) return;
  const text = message ? String(message) : '';
  line.textContent = text;
  line.classList.toggle('is-visible', Boolean(text));
  line.classList.toggle('is-error', Boolean(text) && isError);
  line.classList.toggle('is-ready', Boolean(text) && !isError);
}

function redrawAfterBuild(sound, message, isError) {
  setEditorWaveformStatus(message, isError);
  renderCutControls(sound);
  refreshEditorMeta(sound);
  renderEditorWaveform();
}

export function applyEditorWaveformResult(sound, peaks, duration, message, isError, { sourceKind = 'native' } = {}) {
  editorWaveformState.loading = false;
  editorWaveformState.error = isError ? String(message ?? '') : '';
  editorWaveformState.peaks = Array.isArray(peaks) ? peaks : [];
  editorWaveformState.duration = positive(duration) || positive(sound?.duration) || positive(sound?.rangeMax);
  setEditorWaveformSource(sourceKind);
  if (sound && editorWaveformState.duration > 0) {
    // Kept in memory; the next store save writes it.
    sound.duration = roundToTenth(editorWaveformState.duration);
    sound.rangeMax = sound.duration;
  }
  redrawAfterBuild(sound, message, isError);
}

export function applyEditorWaveformFailure(sound, message) {
  editorWaveformState.loading = false;
  editorWaveformState.error = String(message ?? '');
  editorWaveformState.peaks = [];
  editorWaveformState.duration = positive(sound?.duration);
  setEditorWaveformSource('error');
  redrawAfterBuild(sound, message, true);
}

// Any older build still running ends without touching the view; a build
// that never finished leaves no key behind, so the next unfold builds again.
export function dropRunningEditorWaveformBuild() {
  editorWaveformState.requestId += 1;
  if (editorWaveformState.loading) {
    editorWaveformState.loading = false;
    editorWaveformState.sourceKey = '';
  }
}

function isStale(requestId) {
  return requestId !== editorWaveformState.requestId;
}

function createAudioContext() {
  const Context = globalThis.window?.AudioContext || globalThis.window?.webkitAudioContext;
  return typeof Context === 'function' ? new Context() : null;
}

function decodeInContext(context, bytes) {
  return new Promise((resolve, reject) => {
    const pending = context.decodeAudioData(bytes.slice(0), resolve, reject);
    if (pending && typeof pending.then === 'function') pending.then(resolve, reject);
  });
}

async function readInPageBytes(filePath, source, failures) {
  if (filePath) {
    try {
      return await readAudioArrayBufferFromFilePath(filePath);
    } catch (error) {
      failures.browser = error;
    }
  }
  if (source) {
    try {
      return await readAudioArrayBufferFromSource(source);
    } catch (error) {
      failures.browser = error;
    }
  }
  return null;
}

// Resolves true when the result was applied, false when a newer build won.
async function buildInPage(sound, requestId, filePath, source, failures) {
  const bytes = await readInPageBytes(filePath, source, failures);
  if (isStale(requestId)) return false;
  if (!bytes) throw failures.browser ?? failures.native ?? new Error('waveform_source_unavailable');
  const context = createAudioContext();
  if (!context) throw failures.native ?? failures.browser ?? new Error('waveform_runtime_unavailable');
  try {
    const buffer = await decodeInContext(context, bytes);
    if (isStale(requestId)) return false;
    const message = filePath && failures.native ? FALLBACK_TEXT : READY_TEXT;
    applyEditorWaveformResult(sound, computeWaveformPeaks(buffer), roundToTenth(positive(buffer?.duration)), message, false, { sourceKind: 'browser' });
    return true;
  } finally {
    try {
      Promise.resolve(context.close?.()).catch(() => {});
    } catch {
      // A context that cannot close is left to the collector.
    }
  }
}

async function buildNative(sound, requestId, filePath, failures) {
  if (!filePath || !hasNativeInvoke()) return false;
  try {
    const answer = await readAudioWaveformFromFilePath(filePath, WAVEFORM_BUCKET_COUNT);
    if (isStale(requestId)) return true;
    const duration = positive(answer?.duration) || positive(sound.duration) || positive(sound.rangeMax);
    applyEditorWaveformResult(sound, normalizeExternalWaveformPeaks(answer?.peaks, WAVEFORM_BUCKET_COUNT), duration, READY_TEXT, false, { sourceKind: 'native' });
    return true;
  } catch (error) {
    failures.native = error;
    return isStale(requestId);
  }
}

function showNoAudio(sound) {
  editorWaveformState.requestId += 1;
  editorWaveformState.loading = false;
  editorWaveformState.error = '';
  editorWaveformState.peaks = [];
  editorWaveformState.duration = positive(sound.duration);
  editorWaveformState.sourceKey = '';
  setEditorWaveformSource('idle');
  setEditorWaveformStatus(NO_AUDIO_TEXT, false);
  renderEditorWaveform();
}

export async function loadEditorWaveform(force = false) {
  if (!state.editorOpen) return;
  const sound = getEditorCurrentSound();
  if (!sound) return;
  const { filePath, source } = getEditorWaveformSource(sound);
  if (!filePath && !source) {
    showNoAudio(sound);
    return;
  }
  const key = `${editorState.sourceType}:${sound.index}:${filePath}|${source}`;
  if (!force && key === editorWaveformState.sourceKey && editorWaveformState.peaks.length) {
    renderEditorWaveform();
    return;
  }
  editorWaveformState.requestId += 1;
  const requestId = editorWaveformState.requestId;
  editorWaveformState.loading = true;
  editorWaveformState.sourceKey = key;
  setEditorWaveformSource('loading');
  setEditorWaveformStatus(LOADING_TEXT, false);
  renderEditorWaveform();

  const failures = { native: null, browser: null };
  try {
    if (await buildNative(sound, requestId, filePath, failures)) return;
    await buildInPage(sound, requestId, filePath, source, failures);
  } catch (error) {
    if (isStale(requestId)) return;
    console.warn('waveform load failed', {
      source,
      filePath,
      name: sound.name,
      nativeError: failures.native,
      browserError: failures.browser ?? error,
    });
    applyEditorWaveformFailure(sound, formatEditorWaveformError(error, { filePath, source }));
  }
}
