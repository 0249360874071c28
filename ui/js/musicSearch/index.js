// The online music search modal of the music page: search the outside music
// service natively and download a found song into the playlist.
export { musicSearchState } from './musicSearchState.js';
export { renderMusicSearchModal } from './modalMarkup.js';
export { openMusicSearchModal, closeMusicSearchModal, renderMusicSearchModalContent, musicSearchRegion } from './modalView.js';
export { handleMusicSearch } from './searchRun.js';
export { handleMusicDownload, musicDownloadFileName, downloadFailureToast, RATE_LIMIT_TOAST } from './downloadRun.js';
export { bindMusicSearchModalEvents } from './modalEvents.js';
