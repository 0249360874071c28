// Entry of the playback subsystem: plugs the players into the shell and
// offers the shell and the store what they cannot import.
import { installPageHooks } from '../shell/pageHooks.js';
import { stopCurrentSound, isSoundPlaying, applySoundLoop } from './soundEngine.js';
import { getPlayingTimeText, markPlaying } from './soundView.js';
import { applyBgmMasterVolumeToRuntime } from './ducking.js';
import { updateMainSoundVolume } from './volumeControls.js';
import { audioOutputState } from './outputDevices.js';
import { normalizeAudioOutputDeviceId } from './outputRouting.js';
import { routedMediaElements } from './mediaElements.js';

// Every player stands still (the application data is being reset).
function pauseAllPlayers() {
  stopCurrentSound();
  for (const element of routedMediaElements()) element?.pause();
}

installPageHooks('playback', {
  isSoundPlaying,
  getPlayingTimeText,
  applySoundLoop,
  markPlaying,
  setMasterVolume: updateMainSoundVolume,
  setActiveOutputDeviceId: (id) => {
    audioOutputState.activeDeviceId = normalizeAudioOutputDeviceId(id);
  },
  pauseAllPlayers,
});

applyBgmMasterVolumeToRuntime();
