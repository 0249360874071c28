// Entry of the playback subsystem: plugs the players into the shell and
// offers them to the board, the hotkeys and the editor.
import { installPageHooks } from '../shell/pageHooks.js';
import {
  playSoundEntity,
  stopCurrentSound,
  pauseCurrentSound,
  resumeCurrentSound,
  isSoundPlaying,
  applySoundLoop,
} from './soundEngine.js';
import { getPlayingTimeText, markPlaying } from './soundView.js';
import { applyBgmMasterVolumeToRuntime } from './ducking.js';
import { updateMainSoundVolume, updateBgmMasterVolume, toggleBgmDucking } from './volumeControls.js';
import { audioOutputState } from './outputDevices.js';
import { loadSoundDuration } from './soundDuration.js';
import { normalizeAudioOutputDeviceId } from './outputRouting.js';
import { routedMediaElements } from './mediaElements.js';

// Every player stands still (the application data is being reset).
function pauseAllPlayers() {
  stopCurrentSound();
  for (const element of routedMediaElements()) element?.pause();
}

installPageHooks('playback', {
  playSoundEntity,
  stopCurrentSound,
  pauseCurrentSound,
  resumeCurrentSound,
  isSoundPlaying,
  getPlayingTimeText,
  applySoundLoop,
  markPlaying,
  setMasterVolume: updateMainSoundVolume,
  toggleBgmDucking,
  updateBgmMasterVolume,
  loadSoundDuration,
  setActiveOutputDeviceId: (id) => {
    audioOutputState.activeDeviceId = normalizeAudioOutputDeviceId(id);
  },
  pauseAllPlayers,
});

applyBgmMasterVolumeToRuntime();
