// Opening, closing and redrawing the modal inside the music page's region.
import { dom } from '../shell/dom.js';
import { renderMusicSearchModal } from './modalMarkup.js';
import { musicSearchState } from './musicSearchState.js';

const OVERLAY_SELECTOR = '.music-search-modal-overlay';

export function musicSearchRegion() {
  return dom.bgmWrap ?? null;
}

function findOverlay() {
  return musicSearchRegion()?.querySelector(OVERLAY_SELECTOR) ?? null;
}

function elementFromMarkup(markup) {
  const template = musicSearchRegion().ownerDocument.createElement('template');
  template.innerHTML = markup.trim();
  return template.content.firstElementChild;
}

// A redraw replaces the search box; whoever was typing in it keeps the focus
// and the caret. Answers how to put them back once the new box is in place.
function keepTyping(oldOverlay) {
  const oldInput = oldOverlay.querySelector('[data-music-search-input]');
  if (!oldInput || oldInput.ownerDocument.activeElement !== oldInput) return () => {};
  const { selectionStart, selectionEnd } = oldInput;
  return (newOverlay) => {
    const newInput = newOverlay.querySelector('[data-music-search-input]');
    if (!newInput) return;
    newInput.focus();
    try {
      newInput.setSelectionRange(selectionStart, selectionEnd);
    } catch {
      // a caret the new box cannot take leaves it at the end
    }
  };
}

export function renderMusicSearchModalContent() {
  const overlay = findOverlay();
  if (!overlay) return;
  const markup = renderMusicSearchModal();
  if (!markup) {
    overlay.remove();
    return;
  }
  const fresh = elementFromMarkup(markup);
  const restoreTyping = keepTyping(overlay);
  overlay.replaceWith(fresh);
  restoreTyping(fresh);
}

export function openMusicSearchModal() {
  const region = musicSearchRegion();
  // `downloading` is left alone: it is set only while a download runs, and a
  // reopened modal must not start a second one beside it.
  Object.assign(musicSearchState, {
    showModal: true, keyword: '', results: [], error: '', loading: false, downloadingRow: null,
  });
  if (!region) return;
  findOverlay()?.remove();
  region.appendChild(elementFromMarkup(renderMusicSearchModal()));
  region.querySelector('[data-music-search-input]')?.focus();
}

export function closeMusicSearchModal() {
  musicSearchState.showModal = false;
  findOverlay()?.remove();
}
