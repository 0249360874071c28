// What the sound player shows: the bottom bar, the status line, the playing
// mark of the slots and the editor's playback views.
import { state } from '../shell/state.js';
import { dom } from '../shell/dom.js';
import { pageHooks } from '../shell/pageHooks.js';
import { renderControls, renderMenuState } from '../shell/controls.js';
import { soundState } from './playbackState.js';
import { allSoundSlots, sameIndex } from './libraryAccess.js';
import { clipLength } from './cutRange.js';
import { formatTime } from './playbackText.js';
import { setMediaIcon } from '../shell/mediaIcon.js';

export function onSoundsPage() {
  return state.route === 'my-sounds';
}

export function getPlayingTimeText() {
  if (!soundState.isPlaying && (soundState.currentId === null || soundState.currentId === undefined)) return '00:00 / 00:00';
  const elapsed = Math.max(0, soundState.currentTime - soundState.clipStart);
  return `${formatTime(elapsed)} / ${formatTime(clipLength(soundState, soundState.duration))}`;
}

export function updatePlayingTime() {
  if (dom.playingTime) dom.playingTime.textContent = getPlayingTimeText();
}

export function setPlayPauseIcon(icon) {
  setMediaIcon(dom.playPauseIcon, icon === '⏸' || icon === 'pause');
}

export function writeProgressBar() {
  if (dom.processCurrent) dom.processCurrent.style.width = `${state.process}%`;
}

export function setSoundPlaybackError(text) {
  soundState.playbackError = String(text || '');
  if (!onSoundsPage()) return;
  renderControls();
  renderMenuState();
}

function safeRender(name, render) {
  try {
    render();
  } catch (error) {
    console.error(`${name} failed`, error);
  }
}

// The page is drawn again once after the events of a start have passed,
// not on each of them: the web view's media pipeline moves on in the same
// main loop, and a sound starts later by every full redraw in its way.
let renderPending = null;

export function rerenderSoundsPage() {
  if (renderPending !== null) return;
  renderPending = setTimeout(() => {
    renderPending = null;
    if (onSoundsPage()) safeRender('render sounds page', () => pageHooks.renderMySoundsModule());
  }, 0);
}

export function syncEditorViews(reason) {
  safeRender('editor playback views', () => pageHooks.syncEditorPlaybackViews(reason));
}

function setCurrentMarks(index) {
  for (const slot of allSoundSlots()) slot.curr = sameIndex(slot.index, index);
}

export function markPlaying(index) {
  setCurrentMarks(index);
  const slot = index === null || index === undefined ? null : allSoundSlots().find((item) => sameIndex(item.index, index));
  state.playingName = slot?.name || '未播放';
  if (!slot?.name) state.process = 0;
}

// Re-marks the slots after the player stood still (all unmarked for null).
export function remarkSlots(index) {
  setCurrentMarks(index);
}
