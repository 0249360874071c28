// Media events of the music player's element.
import { dom } from '../shell/dom.js';
import { formatBgmTime } from '../shell/timeFormat.js';
import { bgmState, isBgmPageShown } from './bgmState.js';
import { getCurrentBgmTrack } from './playlist.js';
import { bgmProgressPercent } from './trackCut.js';
import { armBgmCutEndWatch, checkBgmCutEnd, endBgmTrackWhenHeard, stopBgmCutEndWatch } from './cutEndWatch.js';
import { applyPendingSeek, handleBgmEnded, playFailedForCurrentStart } from './player.js';
import { bgmAudio, bgmClock, hasBgmSource, playbackFailureText, stopFadeIn, syncEditorViews, syncMusicVolume } from './playbackPort.js';
import { renderBgmPageIfShown } from './pageRefresh.js';
import { elementDuration } from '../playback/playerCore.js';
import { isEarlyEndPause } from '../playback/heardControl.js';

let bound = false;

const knownDuration = () => elementDuration(bgmAudio);

function hasCurrentTrack() {
  return bgmState.currentId !== null && bgmState.currentId !== undefined;
}

// The time text and the bar alone; a time update never redraws the table.
export function paintBgmProgress() {
  if (!isBgmPageShown()) return;
  if (dom.bgmCurrentTime) {
    dom.bgmCurrentTime.textContent = `${formatBgmTime(bgmState.currentTime)}/${formatBgmTime(bgmState.duration)}`;
  }
  if (dom.bgmProcessCurrent) {
    const percent = bgmProgressPercent(bgmState.currentTime, bgmState, bgmState.duration);
    dom.bgmProcessCurrent.style.width = `${percent}%`;
  }
}

function onPlay() {
  bgmState.isPlaying = true;
  bgmState.playbackError = '';
  syncMusicVolume();
  syncEditorViews('bgm-play');
  renderBgmPageIfShown();
}

function onPause(event) {
  // The ended handler waits for the last second still to be heard.
  if (isEarlyEndPause(bgmClock, event) && hasCurrentTrack()) return;
  stopBgmCutEndWatch();
  stopFadeIn();
  bgmState.isPlaying = false;
  // Behind the gain stage the last time update can lie a second back.
  bgmState.currentTime = bgmClock.heardTime();
  syncMusicVolume();
  syncEditorViews('bgm-pause');
  renderBgmPageIfShown();
}

function onLoadedMetadata() {
  if (!playFailedForCurrentStart()) bgmState.playbackError = '';
  bgmState.duration = knownDuration();
  const track = getCurrentBgmTrack();
  if (track && bgmState.duration > 0) {
    const rounded = Math.round(bgmState.duration * 10) / 10;
    track.duration = rounded;
    track.rangeMax = rounded;
  }
  applyPendingSeek();
  syncEditorViews('bgm-metadata');
  renderBgmPageIfShown();
}

function onTimeUpdate() {
  const heard = bgmClock.heardTime();
  bgmState.currentTime = Number.isFinite(heard) ? heard : 0;
  const duration = knownDuration();
  if (duration) bgmState.duration = duration;
  paintBgmProgress();
  syncEditorViews('bgm-time');
  if (!checkBgmCutEnd()) armBgmCutEndWatch();
}

function onEnded() {
  stopBgmCutEndWatch();
  stopFadeIn();
  syncEditorViews('bgm-ended');
  if (!hasCurrentTrack()) return;
  if (bgmClock.usesGainStage()) endBgmTrackWhenHeard(knownDuration());
  else handleBgmEnded();
}

// An element without a track or without a source has nothing to report:
// clearing the player (which removes the source) is no playback failure.
function onError() {
  if (!hasCurrentTrack() || !hasBgmSource() || !bgmAudio.error) return;
  bgmState.playbackError = playbackFailureText(getCurrentBgmTrack(), null);
  stopFadeIn();
  bgmState.isPlaying = false;
  console.error('bgm play failed', { name: getCurrentBgmTrack()?.name, url: bgmAudio.getAttribute('src'), code: bgmAudio.error.code });
  syncEditorViews('bgm-error');
  renderBgmPageIfShown();
}

export function bindBgmAudioEvents() {
  if (bound || !bgmAudio) return;
  bound = true;
  const handlers = {
    play: onPlay,
    pause: onPause,
    loadedmetadata: onLoadedMetadata,
    timeupdate: onTimeUpdate,
    ended: onEnded,
    error: onError,
    // The heard clock and the cut-end watch follow every change of the
    // position or the pace.
    playing: () => {
      bgmClock.onPlaying();
      armBgmCutEndWatch();
    },
    seeked: () => {
      bgmClock.onSeeked();
      armBgmCutEndWatch();
    },
    ratechange: () => {
      bgmClock.reanchorForRate();
      armBgmCutEndWatch();
    },
  };
  for (const [type, handler] of Object.entries(handlers)) bgmAudio.addEventListener(type, handler);
}
