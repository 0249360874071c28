// What each application action does when its hotkey fires.
import { state } from '../shell/state.js';
import { pageHooks } from '../shell/pageHooks.js';
import { hasNativeInvoke, invokeNative } from '../shell/bridge.js';
import { normalizeShortcutVolumeStep } from './appShortcutItems.js';
import { toggleShortcutEnabledState } from './modes.js';
import { getBgmState } from './library.js';
import { stopCurrentSound, pauseCurrentSound, resumeCurrentSound } from '../playback/soundEngine.js';
import { toggleBgmPlayback, stepBgmTrack } from '../bgm/player.js';
import { toggleBgmDucking, updateBgmMasterVolume } from '../playback/volumeControls.js';

function logRejection(tag, result) {
  Promise.resolve(result).catch((error) => console.error(tag, error));
}

function toggleSound() {
  const pauses = state.soundPlaybackAction === 'pause';
  if (pageHooks.isSoundPlaying()) {
    if (pauses) pauseCurrentSound();
    else stopCurrentSound();
  } else if (pauses) {
    logRejection('sound resume failed', resumeCurrentSound());
  }
}

function stepSoundVolume(direction) {
  const step = normalizeShortcutVolumeStep(state.shortcutVolumeStep);
  const current = Number(state.volume);
  pageHooks.setMasterVolume((Number.isFinite(current) ? current : 0) + direction * step);
}

function stepBgmVolume(direction) {
  const step = normalizeShortcutVolumeStep(state.shortcutVolumeStep);
  const current = Number(getBgmState()?.volume);
  updateBgmMasterVolume((Number.isFinite(current) ? current : 0) + direction * step);
}

function toggleMinimize() {
  if (!hasNativeInvoke()) return;
  logRejection('toggle_minimize_window failed', invokeNative('toggle_minimize_window'));
}

const ACTIONS = {
  sound_toggle: toggleSound,
  bgm_toggle: () => toggleBgmPlayback(),
  bgm_duck_toggle: () => toggleBgmDucking(),
  sound_volume_up: () => stepSoundVolume(1),
  sound_volume_down: () => stepSoundVolume(-1),
  bgm_volume_up: () => stepBgmVolume(1),
  bgm_volume_down: () => stepBgmVolume(-1),
  bgm_prev: () => stepBgmTrack('prev'),
  bgm_next: () => stepBgmTrack('next'),
  window_minimize_toggle: toggleMinimize,
  shortcut_master_toggle: () => toggleShortcutEnabledState(),
};

export function triggerAppShortcutAction(actionId) {
  const action = Object.hasOwn(ACTIONS, actionId) ? ACTIONS[actionId] : null;
  if (action) action();
}
