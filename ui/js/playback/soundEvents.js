// Media events of the sound player: playing state, progress, the end of the
// cut, loops and failures. Positions are what the listener hears (see
// heardClock.js), which is the element's own time without a gain stage.
import { state } from '../shell/state.js';
import { soundAudio, hasMediaSource } from './mediaElements.js';
import { soundState, soundRuntime, soundClock } from './playbackState.js';
import { silenceGainStage } from './volumeRuntime.js';
import { getCurrentSound } from './currentSound.js';
import { findSoundSlot, sameIndex } from './libraryAccess.js';
import { progressPercent, reachedCutEnd, hasCutEnd } from './cutRange.js';
import { formatPlaybackFailure } from './playbackText.js';
import { roundToTenth } from './soundDuration.js';
import { stopSoundFadeIn, syncMusicWithSoundPlayer } from './ducking.js';
import { dropUnplayableCut, finishCurrentSound, seekToPendingStart, startState } from './soundEngine.js';
import { clearCutEndTimer, scheduleCutEndCheck } from './cutEndTimer.js';
import { isEarlyEndPause, msUntilCutEnd, msUntilHeardEnd } from './heardControl.js';
import { playSoundElement, seekSoundElement } from './soundElementControl.js';
import {
  onSoundsPage,
  remarkSlots,
  rerenderSoundsPage,
  setPlayPauseIcon,
  setSoundPlaybackError,
  syncEditorViews,
  updatePlayingTime,
  writeProgressBar,
} from './soundView.js';
import { elementDuration } from './playerCore.js';
import { forEachSoundElement, startSparingSoundElements } from './soundElementPool.js';
import { endsItsOwnCut } from './decodedSoundElement.js';

function hasCurrent() {
  return soundState.currentId !== null && soundState.currentId !== undefined;
}

const knownDuration = () => elementDuration(soundAudio);
const { heardTime, usesGainStage } = soundClock;

function restartAtCutStart() {
  seekSoundElement(soundState.clipStart);
  if (soundAudio.paused || soundAudio.ended) playSoundElement()?.catch?.(() => {});
}

// At the cut end: back to the cut start with loop, else stop.
function handleCutEnd() {
  if (state.isLoop) restartAtCutStart();
  else finishCurrentSound();
}

function cutEndCheck() {
  if (!hasCurrent() || soundAudio.paused || startState.active) return;
  if (reachedCutEnd(heardTime(), soundState)) handleCutEnd();
  else armCutEndTimer();
}

function armCutEndTimer() {
  clearCutEndTimer();
  if (!hasCurrent() || soundAudio.paused || soundState.pendingSeekStart !== null) return;
  if (!hasCutEnd(soundState.clipStart, soundState.clipEnd) || endsItsOwnCut(soundAudio)) return;
  scheduleCutEndCheck(msUntilCutEnd(soundClock, soundState.clipEnd), cutEndCheck);
}

function onPlaying() {
  soundClock.onPlaying();
  armCutEndTimer();
}

function onSeeked() {
  soundClock.onSeeked();
  armCutEndTimer();
}

function onRateChange() {
  soundClock.reanchorForRate();
  armCutEndTimer();
}

function onPlay() {
  silenceGainStage(soundRuntime, false);
  soundState.isPlaying = true;
  setSoundPlaybackError('');
  syncMusicWithSoundPlayer();
  syncEditorViews('play');
  if (onSoundsPage()) setPlayPauseIcon('⏸');
  rerenderSoundsPage();
}

function onPause(event) {
  // The ended handler waits for the last second still to be heard.
  if (isEarlyEndPause(soundClock, event) && hasCurrent()) return;
  clearCutEndTimer();
  soundState.isPlaying = false;
  // The old source's pause while a new sound starts: the new sound's fade
  // and the music's duck must stay.
  if (startState.active) return;
  stopSoundFadeIn();
  syncMusicWithSoundPlayer();
  syncEditorViews('pause');
  if (soundAudio.currentTime === 0 || soundAudio.ended) remarkSlots(soundState.currentId);
  if (onSoundsPage()) {
    setPlayPauseIcon('▶');
    updatePlayingTime();
  }
  rerenderSoundsPage();
}

function onLoadedMetadata() {
  setSoundPlaybackError('');
  const duration = knownDuration();
  soundState.duration = duration;
  const slot = findSoundSlot(soundState.currentId) || getCurrentSound();
  if (slot) {
    slot.duration = roundToTenth(duration);
    slot.rangeMax = slot.duration;
  }
  dropUnplayableCut(duration);
  seekToPendingStart();
  syncEditorViews('metadata');
  if (onSoundsPage()) {
    updatePlayingTime();
    writeProgressBar();
  }
}

function onTimeUpdate() {
  soundState.currentTime = heardTime();
  const duration = knownDuration();
  if (duration > 0) soundState.duration = duration;
  state.process = progressPercent(soundState.currentTime, soundState, soundState.duration);
  const positioned = soundState.pendingSeekStart === null && !startState.active;
  const cutEndIsOurs = !endsItsOwnCut(soundAudio);
  if (cutEndIsOurs && hasCurrent() && positioned && reachedCutEnd(soundState.currentTime, soundState)) {
    handleCutEnd();
    return;
  }
  if (!soundAudio.paused) armCutEndTimer();
  if (onSoundsPage()) {
    writeProgressBar();
    updatePlayingTime();
    // A time update also follows the rewind of a stop: the icon says what
    // the player does, not that time moved.
    setPlayPauseIcon(soundState.isPlaying ? '⏸' : '▶');
  }
  syncEditorViews('time');
}

// An element that loops by itself never ends; any other loop restarts here.
function endOfFile() {
  if (state.isLoop && hasCurrent()) {
    restartAtCutStart();
    return;
  }
  finishCurrentSound();
}

function onEnded() {
  if (startState.active) return;
  stopSoundFadeIn();
  syncEditorViews('ended');
  if (!usesGainStage() || !hasCurrent()) {
    endOfFile();
    return;
  }
  const endedId = soundState.currentId;
  scheduleCutEndCheck(msUntilHeardEnd(soundClock, knownDuration()), () => {
    if (sameIndex(soundState.currentId, endedId) && soundAudio.ended) endOfFile();
  });
}

function onError() {
  // Nothing current or no source left (a cleared or replaced slot): no
  // failure of the user's to report.
  if (!hasCurrent() || !hasMediaSource(soundAudio)) return;
  setSoundPlaybackError(formatPlaybackFailure('音效播放', getCurrentSound(), soundAudio, null));
  stopSoundFadeIn();
  clearCutEndTimer();
  soundState.isPlaying = false;
  syncMusicWithSoundPlayer();
  syncEditorViews('error');
  rerenderSoundsPage();
}

const handlers = {
  play: onPlay,
  pause: onPause,
  loadedmetadata: onLoadedMetadata,
  timeupdate: onTimeUpdate,
  ended: onEnded,
  error: onError,
  playing: onPlaying,
  seeked: onSeeked,
  ratechange: onRateChange,
};

let bound = false;

// The player plays only the element it plays through now, and only while a
// sound is current. This WebKit plays again, once the minimised window is
// restored, an element it counted as held back while the page was hidden
// (though it played to its end then): a play no one asked for is stopped.
function stopUnaskedPlay(event) {
  const element = event.target;
  if (element === soundAudio && (hasCurrent() || startState.active)) return;
  element.pause();
}

// Every element of the sound player is listened to; only the events of the
// one it plays through now count (a parked or spare element's own loads,
// pauses and errors are not the player's).
export function bindSoundAudioEvents() {
  if (bound || !soundAudio) return;
  bound = true;
  forEachSoundElement((element) => {
    element.addEventListener('play', stopUnaskedPlay);
    for (const [name, handler] of Object.entries(handlers)) {
      element.addEventListener(name, (event) => {
        if (event.target === soundAudio) handler(event);
      });
    }
  });
  startSparingSoundElements();
}
