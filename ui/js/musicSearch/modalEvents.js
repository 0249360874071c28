// The modal's handlers, bound once on the music page's region: the modal is
// redrawn often, its parent stays.
import { musicSearchState, MUSIC_SEARCH_DEFAULT_QUALITY } from './musicSearchState.js';
import { closeMusicSearchModal } from './modalView.js';
import { handleMusicSearch } from './searchRun.js';
import { handleMusicDownload } from './downloadRun.js';

const boundRegions = new WeakSet();

function runAction(control) {
  const action = control.dataset.musicSearchAction;
  if (action === 'close') closeMusicSearchModal();
  else if (action === 'search') handleMusicSearch();
  else if (action === 'download') {
    const row = Number.parseInt(control.dataset.row, 10);
    handleMusicDownload(Number(control.dataset.songIndex), Number.isInteger(row) ? row : null);
  }
}

function onClick(event) {
  const target = event.target;
  if (target?.classList?.contains('music-search-modal-overlay')) {
    closeMusicSearchModal();
    return;
  }
  const control = target?.closest?.('[data-music-search-action]');
  if (control && !control.disabled) runAction(control);
}

function onInput(event) {
  if (event.target?.matches?.('[data-music-search-input]')) musicSearchState.keyword = event.target.value;
}

function onKeyDown(event) {
  if (event.key !== 'Enter' || event.isComposing || !event.target?.matches?.('[data-music-search-input]')) return;
  event.preventDefault();
  handleMusicSearch();
}

function onChange(event) {
  const select = event.target;
  if (select?.matches?.('[data-music-search-platform]')) musicSearchState.platform = select.value || 'kg';
  else if (select?.matches?.('[data-music-search-quality]')) musicSearchState.quality = select.value || MUSIC_SEARCH_DEFAULT_QUALITY;
}

export function bindMusicSearchModalEvents(region) {
  if (!region || boundRegions.has(region)) return;
  boundRegions.add(region);
  region.addEventListener('click', onClick);
  region.addEventListener('input', onInput);
  region.addEventListener('keydown', onKeyDown);
  region.addEventListener('change', onChange);
}
