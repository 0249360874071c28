// Runtime state of the two players; nothing here is stored.
import { soundAudio, bgmAudio } from './mediaElements.js';
import { createHeardClock } from './heardClock.js';

export const soundState = {
  currentId: null,
  isPlaying: false,
  currentTime: 0,
  duration: 0,
  clipStart: 0,
  clipEnd: 0,
  pendingSeekStart: null,
  playbackError: '',
};

// stageAboveFullOnly: the player plays sounds at or below 100 % on elements
// apart from the gain stage (see playsBehindGainStage).
function createVolumeRuntime(audio, { stageAboveFullOnly = false } = {}) {
  return {
    audio,
    fadeTimer: null,
    duckTimer: null,
    managedVolume: 1,
    audioContext: null,
    mediaSource: null,
    gainNode: null,
    // The element the gain stage was built on.
    stageAudio: null,
    stageAboveFullOnly,
    // Gain held at 0 while the player stands still (see silenceGainStage).
    silenced: false,
    // The audio clock's time at which the gain falls silent, or null (see
    // silenceGainStageAt).
    silenceAt: null,
  };
}

// The sound player has elements enough (see soundElementPool.js): one sound
// above 100 % must not change the road of every later one.
export const soundRuntime = createVolumeRuntime(soundAudio, { stageAboveFullOnly: true });
export const bgmRuntime = createVolumeRuntime(bgmAudio);

// What each player's listener hears (see heardClock.js).
export const soundClock = createHeardClock(soundRuntime);
export const bgmClock = createHeardClock(bgmRuntime);

// The manual ducking switch; every run starts undocked.
export const duckingState = { manual: false };

// The item handed to the sound player last (an editor preview hands a copy
// of its slot, so the slot itself may hold other values).
export const currentItems = { sound: null };
