// The music page drawn from bgmState: toolbar, table and player bar.
import { state } from '../shell/state.js';
import { dom } from '../shell/dom.js';
import { paintRangeTrack } from '../shell/themes.js';
import { formatBgmTime } from '../shell/timeFormat.js';
import { bgmState } from './bgmState.js';
import { getVisibleBgmTracks, getCurrentBgmTrack, getBgmTrackPosition, sameTrackIndex } from './playlist.js';
import { getBgmModeLabel } from './player.js';
import { syncBgmTopText } from './topText.js';
import { bgmRowMarkup, bgmEmptyRowMarkup, bgmRowDragClasses } from './rowMarkup.js';
import { mediaIconKind, mediaIconMarkup } from '../shell/mediaIcon.js';

const ROW_DRAG_CLASSES = ['is-drag-source', 'is-drop-above', 'is-drop-below'];

function errorElement() {
  return globalThis.document?.getElementById('bgm-error-text') ?? null;
}

function setText(element, text) {
  if (element && element.textContent !== text) element.textContent = text;
}

export function bgmCurrentLabel() {
  const track = getCurrentBgmTrack();
  if (!track) return '未播放';
  return `${getBgmTrackPosition(track.index) + 1}-${track.name}`;
}

function renderControls() {
  const search = dom.bgmSearchInput;
  if (search && search.value !== bgmState.searchQuery) search.value = bgmState.searchQuery;
  if (dom.bgmVolume) {
    dom.bgmVolume.value = String(bgmState.volume);
    paintRangeTrack(dom.bgmVolume);
  }
  setText(dom.bgmModeBtn, getBgmModeLabel());
  if (dom.bgmPlayToggle) {
    const kind = mediaIconKind(bgmState.isPlaying);
    if (dom.bgmPlayToggle.querySelector('.media-icon')?.getAttribute('data-icon') !== kind) {
      dom.bgmPlayToggle.innerHTML = mediaIconMarkup(bgmState.isPlaying);
    }
    dom.bgmPlayToggle.classList.toggle('active', Boolean(bgmState.isPlaying));
  }
}

function renderPlayerBar() {
  setText(dom.bgmCurrentName, bgmCurrentLabel());
  setText(dom.bgmCurrentTime, `${formatBgmTime(bgmState.currentTime)}/${formatBgmTime(bgmState.duration)}`);
  if (dom.bgmProcessCurrent) {
    const percent = bgmState.duration > 0 ? Math.min(100, (bgmState.currentTime / bgmState.duration) * 100) : 0;
    dom.bgmProcessCurrent.style.width = `${Math.max(0, percent)}%`;
  }
  const error = errorElement();
  if (error) {
    setText(error, bgmState.playbackError);
    error.classList.toggle('hidden', !bgmState.playbackError);
  }
  markRowDragTarget();
}

// Row drags mark the wrapper apart from file drags, so a redraw during one
// never clears the other's mark.
function markRowDragTarget() {
  dom.bgmWrap?.classList.toggle('is-row-drag-target', bgmState.dragOverId !== null);
}

function renderTable() {
  if (!dom.bgmTableBody) return;
  const tracks = getVisibleBgmTracks();
  if (!tracks.length) {
    dom.bgmTableBody.innerHTML = bgmEmptyRowMarkup(bgmState.playlist.length);
    return;
  }
  const positions = new Map(bgmState.playlist.map((track, position) => [track, position + 1]));
  dom.bgmTableBody.innerHTML = tracks
    .map((track) => bgmRowMarkup(track, positions.get(track), bgmState, state.shortcutType))
    .join('');
}

export function renderBgMusicPage() {
  syncBgmTopText();
  renderControls();
  renderPlayerBar();
  renderTable();
}

// A row click must not rebuild the rows: the second click of a double click
// has to land on the same element as the first.
export function paintBgmSelection() {
  renderControls();
  renderPlayerBar();
  paintBgmDragState();
}

// During a row drag only the marks change; the table is redrawn at the drop.
export function paintBgmDragState() {
  if (!dom.bgmTableBody) return;
  for (const row of dom.bgmTableBody.querySelectorAll('tr[data-index]')) {
    const index = Number(row.dataset.index);
    row.classList.remove(...ROW_DRAG_CLASSES);
    const marks = bgmRowDragClasses(index, bgmState);
    if (marks.length) row.classList.add(...marks);
    row.classList.toggle('active', sameTrackIndex(bgmState.currentId, index));
  }
  markRowDragTarget();
}
