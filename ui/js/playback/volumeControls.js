// Master volumes and the manual ducking switch, as the controls and the
// hotkey actions change them.
import { state } from '../shell/state.js';
import { dom } from '../shell/dom.js';
import { pageHooks, scheduleAppStoreSave } from '../shell/pageHooks.js';
import { paintRangeTrack } from '../shell/themes.js';
import { showToast } from '../shell/toasts.js';
import { bgmState } from './libraryAccess.js';
import { clampPercentage } from './volumeMath.js';
import {
  applyCurrentBgmVolume,
  applyCurrentSoundVolume,
  getDuckingTargetLabel,
  isBgmDucking,
  setBgmDucking,
  syncDuckingSettingsConstraints,
  syncDuckingVolumes,
} from './ducking.js';

function showSlider(input, valueElement, value) {
  if (input) {
    input.value = String(value);
    paintRangeTrack(input);
  }
  if (valueElement) valueElement.textContent = String(value);
}

export function updateMainSoundVolume(value) {
  state.volume = clampPercentage(value);
  syncDuckingSettingsConstraints(false);
  showSlider(dom.volumeRange, dom.volumeValue, state.volume);
  applyCurrentSoundVolume();
  scheduleAppStoreSave();
}

export function updateBgmMasterVolume(value) {
  const music = bgmState();
  if (!music) return;
  music.volume = clampPercentage(value);
  syncDuckingSettingsConstraints(false);
  showSlider(dom.bgmVolume, null, music.volume);
  applyCurrentBgmVolume();
  scheduleAppStoreSave();
  if (state.route === 'bg-music') pageHooks.renderBgMusicPage();
}

export function toggleBgmDucking() {
  setBgmDucking(!isBgmDucking());
  syncDuckingVolumes(true);
  showToast(isBgmDucking() ? `已开启${getDuckingTargetLabel()}闪避` : '已恢复正常音量');
  if (state.route === 'bg-music') pageHooks.renderBgMusicPage();
  pageHooks.refreshSettingsSection('ducking');
}
