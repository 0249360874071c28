// Effective volumes of the two players, ducking (by hand or automatic while a
// sound plays) and the style a sound or track starts with.
import { state } from '../shell/state.js';
import { scheduleAppStoreSave } from '../shell/pageHooks.js';
import { soundAudio, bgmAudio, hasMediaSource } from './mediaElements.js';
import { soundState, soundRuntime, bgmRuntime, duckingState } from './playbackState.js';
import { getCurrentSound } from './currentSound.js';
import { bgmState, bgmMasterVolume, currentBgmTrack } from './libraryAccess.js';
import {
  clampPercentage,
  effectiveVolumeFactor,
  fadeInLengthOf,
  getDuckingVolumeMaxFor,
  normalizeDuckingSpeedValue,
  normalizeDuckingVolumeFor,
  playbackRateOf,
} from './volumeMath.js';
import { animateAudioVolume, prepareGainStage, setManagedAudioVolume, startFadeIn, stopRuntimeTimer } from './volumeRuntime.js';

function masters() {
  return { bgm: bgmMasterVolume(), sound: state.volume };
}

export function getDuckingVolumeMax(target = state.duckingTarget) {
  return getDuckingVolumeMaxFor(target, masters());
}

export function normalizeDuckingVolumeValue(value, target = state.duckingTarget) {
  return normalizeDuckingVolumeFor(value, target, masters());
}

export function getDuckingTargetLabel(target = state.duckingTarget) {
  if (target === 'sound') return '我的音效';
  if (target === 'both') return '背景音乐和我的音效';
  return '背景音乐';
}

// Re-normalises the stored ducking speed and level; answers whether one
// of them changed.
export function syncDuckingSettingsConstraints(persist = false) {
  const speed = normalizeDuckingSpeedValue(state.duckingSpeed);
  const level = normalizeDuckingVolumeValue(state.duckingVolume, state.duckingTarget);
  const changed = speed !== state.duckingSpeed || level !== state.duckingVolume;
  state.duckingSpeed = speed;
  state.duckingVolume = level;
  if (changed && persist) scheduleAppStoreSave();
  return changed;
}

// The manual switch lives in the music player's state when there is one.
export function isBgmDucking() {
  const music = bgmState();
  return music ? Boolean(music.ducking) : duckingState.manual;
}

export function setBgmDucking(on) {
  duckingState.manual = Boolean(on);
  const music = bgmState();
  if (music) music.ducking = duckingState.manual;
}

// kind: "sound" or "bgm". The automatic duck never lowers the sound effects.
export function isDuckingInForce(kind) {
  const target = state.duckingTarget;
  if (isBgmDucking() && (target === kind || target === 'both')) return true;
  return kind === 'bgm' && Boolean(state.autoDuckOnSound) && soundState.isPlaying;
}

function duckLevelFor(kind) {
  return isDuckingInForce(kind) ? normalizeDuckingVolumeValue(state.duckingVolume, state.duckingTarget) : null;
}

export function getEffectiveSoundVolume(sound = getCurrentSound()) {
  return effectiveVolumeFactor(sound, state.volume, duckLevelFor('sound'));
}

export function getEffectiveBgmVolume(track = currentBgmTrack()) {
  return effectiveVolumeFactor(track, bgmMasterVolume(), duckLevelFor('bgm'));
}

export function stopSoundFadeIn() {
  stopRuntimeTimer(soundRuntime, 'fadeTimer');
}

export function stopSoundDuckTransition() {
  stopRuntimeTimer(soundRuntime, 'duckTimer');
}

export function stopBgmFadeIn() {
  stopRuntimeTimer(bgmRuntime, 'fadeTimer');
}

export function stopBgmDuckTransition() {
  stopRuntimeTimer(bgmRuntime, 'duckTimer');
}

function duckingRampMs() {
  return Math.round(normalizeDuckingSpeedValue(state.duckingSpeed) * 1000);
}

function syncPlayer(runtime, target, animated) {
  if (animated) {
    stopRuntimeTimer(runtime, 'fadeTimer');
    animateAudioVolume(runtime.audio, runtime, 'duckTimer', target, duckingRampMs());
  } else {
    stopRuntimeTimer(runtime, 'duckTimer');
    setManagedAudioVolume(runtime, target);
  }
}

export function syncDuckingVolumes(animated = false, { includeSound = true, includeBgm = true } = {}) {
  if (includeSound) {
    const sound = getCurrentSound();
    if (sound && hasMediaSource(soundAudio)) syncPlayer(soundRuntime, getEffectiveSoundVolume(sound), animated);
  }
  if (includeBgm) {
    const track = currentBgmTrack();
    if (track && hasMediaSource(bgmAudio)) syncPlayer(bgmRuntime, getEffectiveBgmVolume(track), animated);
  }
}

// Only the music follows the sound player's play, pause, stop and error.
export function syncMusicWithSoundPlayer() {
  syncDuckingVolumes(true, { includeSound: false });
}

function applyPlaybackStyle(runtime, item, target) {
  runtime.audio.playbackRate = playbackRateOf(item);
  stopRuntimeTimer(runtime, 'fadeTimer');
  stopRuntimeTimer(runtime, 'duckTimer');
  if (item?.fadeInStatus) startFadeIn(runtime, target, fadeInLengthOf(item));
  else setManagedAudioVolume(runtime, target);
}

export function applySoundPlaybackStyle(sound) {
  applyPlaybackStyle(soundRuntime, sound, getEffectiveSoundVolume(sound));
}

// For the music player, before it loads a track's source: builds the gain
// stage when the track plays above 100 %.
export function prepareBgmPlayback(track) {
  return prepareGainStage(bgmRuntime, getEffectiveBgmVolume(track));
}

export function applyBgmPlaybackStyle(track) {
  applyPlaybackStyle(bgmRuntime, track, getEffectiveBgmVolume(track));
}

// After a master volume change; a running fade-in goes on toward the
// volume it started with.
export function applyCurrentSoundVolume() {
  const sound = getCurrentSound();
  if (!sound) return;
  stopSoundDuckTransition();
  setManagedAudioVolume(soundRuntime, getEffectiveSoundVolume(sound));
}

export function applyCurrentBgmVolume(track = currentBgmTrack()) {
  const music = bgmState();
  const hasCurrentId = music && music.currentId !== null && music.currentId !== undefined;
  if (!track && !hasCurrentId) return;
  stopBgmFadeIn();
  stopBgmDuckTransition();
  setManagedAudioVolume(bgmRuntime, getEffectiveBgmVolume(track));
}

// When the script loads and again after the store is hydrated.
export function applyBgmMasterVolumeToRuntime() {
  setManagedAudioVolume(bgmRuntime, clampPercentage(bgmMasterVolume()) / 100);
}
