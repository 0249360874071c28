// Entry of the background music: the playlist page, its player and the music
// import. Plugs them into the shell and the store when imported.
import { installPageHooks } from '../shell/pageHooks.js';
import { bgmState } from './bgmState.js';
import { onBgmDragTrace } from './dragTrace.js';
import { syncBgmTopText } from './topText.js';
import { registerBgmSnapshotSection } from './snapshotSection.js';
import { renderBgMusicPage } from './pageRender.js';

registerBgmSnapshotSection();
onBgmDragTrace(() => syncBgmTopText());

installPageHooks('bgm', {
  getBgmState: () => bgmState,
  listBgmTracks: () => bgmState.playlist,
  renderBgMusicPage,
});

export { bgmState } from './bgmState.js';
export { createBgmTrack, isBuiltinBgmItem } from './trackRecord.js';
export { getVisibleBgmTracks, getBgmTrackByIndex, getCurrentBgmTrack, reorderBgmTracks, insertImportedBgmTrack } from './playlist.js';
export { syncBgmCurrent, pauseBgmPlayback, toggleBgmPlayback, stepBgmTrack, handleBgmEnded, cycleBgmMode, getBgmModeLabel, setBgmPlaybackError } from './player.js';
export { renderBgMusicPage, paintBgmDragState } from './pageRender.js';
export { addBgmFiles, addBgmPaths } from './importFiles.js';
export { bindNativeBgmDropEvents } from './nativeDrops.js';
