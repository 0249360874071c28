// The music page's handlers, attached once when the script loads.
import { dom } from '../shell/dom.js';
import { updateBgmMasterVolume } from '../playback/volumeControls.js';
import { bgmState } from './bgmState.js';
import { getBgmTrackByIndex } from './playlist.js';
import { cycleBgmMode, stepBgmTrack, syncBgmCurrent, toggleBgmPlayback } from './player.js';
import { bgmAudio, seekBgmElement } from './playbackPort.js';
import { clearBgmPlaylist, runBgmRowAction, selectBgmTrack } from './rowActions.js';
import { bindBgmRowDrag } from './rowDrag.js';
import { bindBgmFileDrops, bindBgmDocumentDragTrace, bindBgmPickers } from './pageDrops.js';
import { renderBgmPageIfShown } from './pageRefresh.js';
import { bindMusicSearchModalEvents } from '../musicSearch/modalEvents.js';
import { openMusicSearchModal } from '../musicSearch/modalView.js';

let bound = false;

const PLAYER_ACTIONS = Object.freeze({
  prev: () => stepBgmTrack('prev'),
  next: () => stepBgmTrack('next'),
  toggle: () => toggleBgmPlayback(),
});

function rowIndexOf(target) {
  const row = target?.closest?.('tr[data-index]');
  return row ? Number(row.dataset.index) : null;
}

function onTableClick(event) {
  const index = rowIndexOf(event.target);
  if (index === null) return;
  const button = event.target.closest('[data-bgm-row-action]');
  if (button) {
    runBgmRowAction(button.dataset.bgmRowAction, index);
    return;
  }
  if (event.target.closest('button')) return;
  const track = getBgmTrackByIndex(index);
  if (track) selectBgmTrack(track);
}

function onTableDoubleClick(event) {
  if (event.target.closest?.('button')) return;
  const track = getBgmTrackByIndex(rowIndexOf(event.target));
  if (track) syncBgmCurrent(track, true);
}

// Any element marked with a player action, wherever it sits on the page.
function onPlayerActionClick(event) {
  const control = event.target?.closest?.('[data-bgm-action]');
  if (!control) return;
  const action = control.dataset.bgmAction;
  if (Object.hasOwn(PLAYER_ACTIONS, action)) PLAYER_ACTIONS[action]();
}

export function seekBgmByBar(event, bar = dom.bgmProcessWrap) {
  const duration = Number(bgmState.duration);
  if (!bar || !bgmAudio || !(duration > 0)) return;
  const rect = bar.getBoundingClientRect();
  if (!(rect.width > 0)) return;
  const ratio = (event.clientX - rect.left) / rect.width;
  seekBgmElement(Math.min(duration, Math.max(0, duration * ratio)));
}

export function bindBgmEvents() {
  if (bound) return;
  bound = true;
  const doc = globalThis.document;
  doc?.addEventListener('click', onPlayerActionClick);
  dom.bgmTableBody?.addEventListener('click', onTableClick);
  dom.bgmTableBody?.addEventListener('dblclick', onTableDoubleClick);
  if (dom.bgmTableBody) bindBgmRowDrag(dom.bgmTableBody);
  dom.bgmClearAll?.addEventListener('click', () => clearBgmPlaylist());
  dom.bgmModeBtn?.addEventListener('click', () => cycleBgmMode());
  dom.bgmProcessWrap?.addEventListener('click', (event) => seekBgmByBar(event));
  dom.bgmVolume?.addEventListener('input', () => updateBgmMasterVolume(dom.bgmVolume.value));
  dom.bgmSearchInput?.addEventListener('input', () => {
    bgmState.searchQuery = dom.bgmSearchInput.value;
    renderBgmPageIfShown();
  });
  dom.bgmSearchDownload?.addEventListener('click', () => openMusicSearchModal());
  if (dom.bgmWrap) bindMusicSearchModalEvents(dom.bgmWrap);
  bindBgmPickers();
  if (dom.bgmWrap) bindBgmFileDrops(dom.bgmWrap);
  if (doc) bindBgmDocumentDragTrace(doc);
}
