// Hearing the item with the drawer's values before saving, on the player
// that normally plays it, and the seek strip of the base tab.
import { state } from '../shell/state.js';
import { soundState } from '../playback/playbackState.js';
import { soundAudio, bgmAudio, hasMediaSource } from '../playback/mediaElements.js';
import { formatTime } from '../playback/playbackText.js';
import { bgmState } from '../bgm/bgmState.js';
import { clampCutRange, getCutMax } from './cutTime.js';
import { editorElement, getEditorCurrentSound, isEditingTrack, sameIndex } from './editorState.js';
import { getEditorCutPayload } from './cutDraft.js';
import { readEditorStyleFields } from './styleControls.js';
import { editorWaveformState } from './waveformState.js';
import { playSoundEntity, stopCurrentSound } from '../playback/soundEngine.js';
import { loadSoundDuration } from '../playback/soundDuration.js';
import { syncBgmCurrent } from '../bgm/player.js';
import { setMediaIcon } from '../shell/mediaIcon.js';

export const editorPreviewRuntime = { dragging: false, pointerId: null };


export function buildEditorPreviewPayload(sound) {
  const name = String(editorElement('edit-name')?.value ?? '').trim();
  return {
    ...sound,
    name: name || sound.name,
    src: sound.src || '',
    audioUrl: sound.audioUrl || '',
    range: getEditorCutPayload(sound),
    ...readEditorStyleFields(),
  };
}

function positive(value) {
  const number = Number(value);
  return Number.isFinite(number) && number > 0 ? number : 0;
}

export function getEditorPreviewRange(sound, payload = buildEditorPreviewPayload(sound)) {
  const duration = positive(payload.duration) || positive(payload.rangeMax) || positive(sound.duration)
    || positive(sound.rangeMax) || positive(editorWaveformState.duration);
  const cut = Array.isArray(payload.range) ? payload.range : null;
  const clipStart = Math.max(0, cut ? positive(cut[0]) : 0);
  const clipEnd = Math.max(clipStart, cut ? positive(cut[1]) : duration);
  const length = clipEnd - clipStart;
  return { duration, clipStart, clipEnd, total: Math.max(0, length > 0 ? length : duration) };
}

function playerOf(sound) {
  return sound.type === 'bgm' || isEditingTrack()
    ? { audio: bgmAudio, player: bgmState }
    : { audio: soundAudio, player: soundState };
}

export function getEditorPreviewPlaybackSnapshot(sound) {
  const range = getEditorPreviewRange(sound);
  const { audio, player } = playerOf(sound);
  const current = Boolean(audio && hasMediaSource(audio)) && sameIndex(player.currentId, sound.index);
  const playing = current && Boolean(player.isPlaying);
  let absolute = range.clipStart;
  if (current) {
    const time = Number(audio.currentTime);
    if (time > 0) absolute = time;
    else if (typeof player.pendingSeekStart === 'number') absolute = player.pendingSeekStart;
  }
  const relative = range.total > 0 ? Math.min(range.total, Math.max(0, absolute - range.clipStart)) : 0;
  const progress = range.total > 0 ? Math.min(1, Math.max(0, relative / range.total)) : 0;
  return { ...range, audio, player, current, playing, absolute, relative, progress };
}

function setPreviewIcon(symbol) {
  setMediaIcon(editorElement('editor-preview-icon'), symbol === '⏸');
}

export function renderEditorPreviewStrip(sound = getEditorCurrentSound()) {
  const button = editorElement('editor-preview-play');
  if (button) button.disabled = !sound;
  const strip = editorElement('editor-preview-progress');
  const time = editorElement('editor-preview-time');
  const snapshot = sound ? getEditorPreviewPlaybackSnapshot(sound) : null;
  setPreviewIcon(snapshot?.playing ? '⏸' : '▶');
  const enabled = Boolean(snapshot && snapshot.total > 0);
  strip?.classList.toggle('disabled', !enabled);
  const percent = `${enabled ? snapshot.progress * 100 : 0}%`;
  const fill = editorElement('editor-preview-progress-current');
  const thumb = editorElement('editor-preview-progress-thumb');
  if (fill) fill.style.width = percent;
  if (thumb) thumb.style.left = percent;
  if (time) time.textContent = enabled ? `${formatTime(snapshot.relative)} / ${formatTime(snapshot.total)}` : '00:00 / 00:00';
}

export function syncEditorPreviewPlaybackUi() {
  if (state.editorOpen) renderEditorPreviewStrip();
}

function startPayload(payload, options = {}) {
  if (isEditingTrack()) return syncBgmCurrent(payload, options.autoPlay !== false, options.startAt === undefined ? {} : { startAt: options.startAt });
  setPreviewIcon('⏸');
  const playOptions = { forceRestart: true };
  if (options.startAt !== undefined) playOptions.startAt = options.startAt;
  return playSoundEntity(payload, playOptions);
}

function reportPreviewFailure(error) {
  console.error('editor preview failed', error);
}

function play(payload, options) {
  try {
    return Promise.resolve(startPayload(payload, options)).catch(reportPreviewFailure);
  } catch (error) {
    reportPreviewFailure(error);
    return Promise.resolve();
  }
}

function isEditedSoundPlaying(sound) {
  return !isEditingTrack() && sameIndex(soundState.currentId, sound.index) && Boolean(soundState.isPlaying);
}

export function previewEditorCurrent() {
  const sound = getEditorCurrentSound();
  if (!sound) return Promise.resolve();
  if (isEditedSoundPlaying(sound)) {
    stopCurrentSound();
    setPreviewIcon('▶');
    return Promise.resolve();
  }
  return play(buildEditorPreviewPayload(sound));
}

// A style change while the drawer is open acts as a press of the preview button.
export function previewAfterStyleChange() {
  if (state.editorOpen) previewEditorCurrent();
}

async function measureWhenUnknown(sound) {
  if (getCutMax(sound) > 0) return;
  try {
    await loadSoundDuration(sound);
  } catch (error) {
    console.error('duration measurement failed', error);
  }
}

export async function previewEditedClip() {
  const sound = getEditorCurrentSound();
  if (!sound) return;
  await measureWhenUnknown(sound);
  const payload = buildEditorPreviewPayload(sound);
  payload.range = clampCutRange(sound, editorElement('edit-cut-start')?.value, editorElement('edit-cut-end')?.value);
  await play(payload);
}

export async function previewStyleSound() {
  const sound = getEditorCurrentSound();
  if (!sound) return;
  await measureWhenUnknown(sound);
  await play(buildEditorPreviewPayload(sound));
}

export function getEditorPreviewRatioFromClientX(clientX) {
  const strip = editorElement('editor-preview-progress');
  const box = strip?.getBoundingClientRect();
  if (!box || !(box.width > 0)) return 0;
  return Math.min(1, Math.max(0, (clientX - box.left) / box.width));
}

function clampRatio(ratio) {
  const number = Number(ratio);
  return Number.isFinite(number) ? Math.min(1, Math.max(0, number)) : 0;
}

export function updateActiveEditorPreviewCurrentTime(ratio, { autoPlay = true } = {}) {
  const sound = getEditorCurrentSound();
  if (!sound) return false;
  const snapshot = getEditorPreviewPlaybackSnapshot(sound);
  if (!snapshot.current || !(snapshot.total > 0)) return false;
  const target = snapshot.clipStart + snapshot.total * clampRatio(ratio);
  const { audio, player } = snapshot;
  player.pendingSeekStart = target;
  if (audio.readyState >= 1) {
    try {
      audio.currentTime = target;
      player.pendingSeekStart = null;
    } catch (error) {
      console.error('preview seek failed', error);
    }
  }
  if (!snapshot.playing && autoPlay) {
    try {
      Promise.resolve(audio.play()).catch(() => {});
    } catch {
      // A refused start leaves the position where it was put.
    }
  }
  renderEditorPreviewStrip(sound);
  return true;
}

export async function seekEditorPreviewByRatio(ratio, { autoPlay = true } = {}) {
  const sound = getEditorCurrentSound();
  if (!sound) return;
  await measureWhenUnknown(sound);
  if (updateActiveEditorPreviewCurrentTime(ratio, { autoPlay })) return;
  const payload = buildEditorPreviewPayload(sound);
  const range = getEditorPreviewRange(sound, payload);
  if (range.total > 0) {
    await play(payload, { autoPlay, startAt: range.clipStart + range.total * clampRatio(ratio) });
  }
  renderEditorPreviewStrip(sound);
}

export function resetEditorPreviewDrag() {
  editorPreviewRuntime.dragging = false;
  editorPreviewRuntime.pointerId = null;
}

// Pointer handling of the strip; bound once with the drawer.
export function bindEditorPreviewStrip() {
  const strip = editorElement('editor-preview-progress');
  if (!strip) return;
  strip.addEventListener('pointerdown', (event) => {
    if (event.button !== 0 || strip.classList.contains('disabled')) return;
    event.preventDefault();
    editorPreviewRuntime.dragging = true;
    editorPreviewRuntime.pointerId = event.pointerId;
    strip.setPointerCapture?.(event.pointerId);
    seekEditorPreviewByRatio(getEditorPreviewRatioFromClientX(event.clientX));
  });
  strip.addEventListener('pointermove', (event) => {
    if (!editorPreviewRuntime.dragging || event.pointerId !== editorPreviewRuntime.pointerId) return;
    updateActiveEditorPreviewCurrentTime(getEditorPreviewRatioFromClientX(event.clientX));
  });
  const end = (event) => {
    if (event.pointerId !== editorPreviewRuntime.pointerId) return;
    strip.releasePointerCapture?.(event.pointerId);
    resetEditorPreviewDrag();
  };
  strip.addEventListener('pointerup', end);
  strip.addEventListener('pointercancel', end);
}

