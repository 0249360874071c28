// Entry of the playback subsystem: plugs the players into the shell and
// offers them to the board, the hotkeys and the editor.
import { installPageHooks } from '../shell/pageHooks.js';
import {
  playSoundEntity,
  stopCurrentSound,
  pauseCurrentSound,
  resumeCurrentSound,
  togglePlayPause,
  isSoundPlaying,
  applySoundLoop,
} from './soundEngine.js';
import { bindSoundAudioEvents } from './soundEvents.js';
import { getPlayingTimeText, markPlaying } from './soundView.js';
import { syncDuckingVolumes, applyBgmMasterVolumeToRuntime } from './ducking.js';
import { updateMainSoundVolume, updateBgmMasterVolume, toggleBgmDucking } from './volumeControls.js';
import { audioOutputState, hydrateAudioOutputDevices } from './outputDevices.js';
import { loadSoundDuration } from './soundDuration.js';
import { normalizeAudioOutputDeviceId } from './outputRouting.js';
import { routedMediaElements } from './mediaElements.js';
import { renderDuckingSection } from './duckingSection.js';
import { renderAudioOutputSection } from './channelSection.js';

// Every player stands still (the application data is being reset).
function pauseAllPlayers() {
  stopCurrentSound();
  for (const element of routedMediaElements()) element?.pause();
}

installPageHooks({
  bindSoundAudioEvents,
  hydrateAudioOutputDevices,
  playSoundEntity,
  stopCurrentSound,
  pauseCurrentSound,
  resumeCurrentSound,
  togglePlayPause,
  isSoundPlaying,
  getPlayingTimeText,
  applySoundLoop,
  markPlaying,
  setMasterVolume: updateMainSoundVolume,
  syncDuckingVolumes,
  toggleBgmDucking,
  updateBgmMasterVolume,
  loadSoundDuration,
  setActiveOutputDeviceId: (id) => {
    audioOutputState.activeDeviceId = normalizeAudioOutputDeviceId(id);
  },
  pauseAllPlayers,
  renderDuckingSection,
  renderAudioOutputSection,
});

applyBgmMasterVolumeToRuntime();
