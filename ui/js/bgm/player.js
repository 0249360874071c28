// The music player: one playlist on its own media element.
//
// The last request wins: every start or pause takes a ticket, and a start
// whose source resolution ends after a newer request is dropped, so a slow
// read can never start a track the user already moved away from.
import { scheduleAppStoreSave } from '../shell/pageHooks.js';
import { bgmState } from './bgmState.js';
import { getCurrentBgmTrack, sameTrackIndex } from './playlist.js';
import { endedDirection, nextBgmMode, normalizeBgmMode, pickStepPosition, getBgmModeLabelOf } from './modes.js';
import { readBgmCut, bgmStartPosition } from './trackCut.js';
import { createStartTickets, dropCutPastEnd, elementDuration, playWithRecovery as playWithOneRetry, recoverFrozenStart, takePendingStart } from '../playback/playerCore.js';
import { playbackRateOf } from '../playback/volumeMath.js';
import { prepareBgmPlayback } from '../playback/ducking.js';
import {
  bgmAudio,
  bgmClock,
  applyTrackStyle,
  cloudOriginOf,
  haltBgmElement,
  ownTrackUrl,
  playBgmElement,
  playbackFailureText,
  recoverTrackSource,
  resolveTrackSource,
  seekBgmElement,
  setElementSource,
  stopFadeIn,
  syncEditorViews,
  syncMusicVolume,
} from './playbackPort.js';
import { renderBgmPageIfShown } from './pageRefresh.js';
import { canReuseLoadedSource, waitForStartPosition } from '../playback/elementStart.js';

const tickets = createStartTickets();
const playerRuntime = {
  // The ticket whose end (of the file or the cut) was already handled.
  endedTicket: -1,
  // The start whose source is being resolved, 0 when none: until it is
  // loaded, the element still reports the previous track, whose end (time
  // updates past its cut end, its ended event) must not step the list again.
  startingTicket: 0,
  // The start whose play failed after its retry.
  failedTicket: -1,
};

const takeTicket = () => tickets.take();
const isCurrentTicket = (ticket) => tickets.isCurrent(ticket);

function describe(track, extra = {}) {
  return {
    name: track?.name,
    src: track?.src,
    filePath: track?.filePath,
    audioUrl: track?.audioUrl,
    originAudioUrl: track?.originAudioUrl,
    ...extra,
  };
}

export function setBgmPlaybackError(text) {
  bgmState.playbackError = String(text ?? '');
  renderBgmPageIfShown();
}

export function getBgmModeLabel() {
  return getBgmModeLabelOf(bgmState.mode);
}

export function cycleBgmMode() {
  bgmState.mode = nextBgmMode(bgmState.mode);
  scheduleAppStoreSave();
  renderBgmPageIfShown();
}

export function dropUnplayableCut(duration) {
  dropCutPastEnd(bgmState, duration, 'bgm');
}

export function applyPendingSeek() {
  if (!bgmAudio || bgmAudio.readyState < 1 || bgmState.pendingSeekStart === null) return;
  const duration = elementDuration(bgmAudio);
  dropUnplayableCut(duration);
  const start = takePendingStart(bgmState, duration);
  if (start !== null) seekBgmElement(start);
}

function clearPlayer() {
  Object.assign(bgmState, {
    currentId: null,
    currentTime: 0,
    duration: 0,
    clipStart: 0,
    clipEnd: 0,
    pendingSeekStart: null,
    isPlaying: false,
    playbackError: '',
  });
  stopFadeIn();
  if (bgmAudio) {
    haltBgmElement();
    if (bgmAudio.hasAttribute('src')) {
      bgmAudio.removeAttribute('src');
      bgmAudio.load();
    }
    bgmClock.reset();
  }
  syncEditorViews('bgm-clear');
  renderBgmPageIfShown();
}

async function resolveUrl(track) {
  try {
    const own = ownTrackUrl(track);
    const fallback = cloudOriginOf(track) || own;
    return { url: (await resolveTrackSource(track, fallback)) || own, fallback };
  } catch (error) {
    console.error('resolve bgm playback source failed', describe(track, { error }));
    return { url: '', fallback: '' };
  }
}

function showMissingSource(track) {
  Object.assign(bgmState, { isPlaying: false, currentTime: 0, duration: 0, clipStart: 0, clipEnd: 0 });
  bgmState.playbackError = `背景音乐失败：未找到可播放资源 (${track.name || '未命名'})`;
  console.error('bgm play failed', describe(track, { reason: 'no playable source' }));
  // The element must not go on with the previous track while the player
  // shows this one as current and stopped.
  if (bgmAudio && !bgmAudio.paused) haltBgmElement();
  renderBgmPageIfShown();
}

function loadTrack(track, url, options) {
  const cut = readBgmCut(track.range);
  const start = bgmStartPosition(cut, options?.startAt);
  Object.assign(bgmState, { clipStart: cut.clipStart, clipEnd: cut.clipEnd, pendingSeekStart: start, playbackError: '' });
  // A gain stage built just now needs a fresh load of the source: joined to
  // a running pipeline this WebKit loses the sound. Behind the stage this
  // WebKit also loses part of a loaded source played again, so there every
  // start loads its source afresh.
  const stageBuilt = prepareBgmPlayback(track);
  if (stageBuilt || bgmClock.usesGainStage() || !canReuseLoadedSource(bgmAudio, url)) {
    bgmState.currentTime = 0;
    bgmState.duration = Number(track.duration) || 0;
    // Loading pauses the element without a pause event.
    bgmState.isPlaying = false;
    setElementSource(bgmAudio, url);
    bgmAudio.load();
    bgmClock.reset();
    // A fresh source starts at its beginning: a seek there, asked for once
    // it already plays, would be heard as a second start.
    if (start === 0) bgmState.pendingSeekStart = null;
  }
  applyPendingSeek();
}

// Made current without playing: whatever the element played stops.
function applyStillStyle(track) {
  if (!bgmAudio.paused) bgmAudio.pause();
  stopFadeIn();
  bgmAudio.playbackRate = playbackRateOf(track);
  syncMusicVolume();
}

// The start whose play was refused for good: the metadata of its source
// may still arrive and must not wipe the failure from the player bar.
export function playFailedForCurrentStart() {
  return playerRuntime.failedTicket === tickets.current;
}

function reportPlayFailure(track, error) {
  playerRuntime.failedTicket = tickets.current;
  bgmState.playbackError = playbackFailureText(track, error);
  bgmState.isPlaying = false;
  stopFadeIn();
  console.error('bgm play failed', describe(track, { url: bgmAudio.getAttribute('src'), error }));
  renderBgmPageIfShown();
}

// Play, and on a refusal rebuild the source once from the track's file; a
// streamed start that freezes is rebuilt the same way.
async function playWithRecovery(track, ticket, avoidUrl) {
  let position = 0;
  const hooks = {
    play: () => playBgmElement(bgmState.pendingSeekStart),
    isCurrent: () => isCurrentTicket(ticket),
    recover: () => {
      position = bgmState.pendingSeekStart ?? bgmState.clipStart;
      return recoverTrackSource(track, avoidUrl);
    },
    startRecovered: () => {
      // A fresh source starts at its beginning; a seek there, asked for once
      // it already plays, would be heard as a second start.
      bgmState.pendingSeekStart = position > 0 ? position : null;
      applyPendingSeek();
      return playBgmElement(bgmState.pendingSeekStart);
    },
    reportFailure: (error) => reportPlayFailure(track, error),
  };
  await playWithOneRetry(hooks);
  if (isCurrentTicket(ticket)) recoverFrozenStart(bgmAudio, hooks);
}

function endStarting(ticket) {
  if (playerRuntime.startingTicket === ticket) playerRuntime.startingTicket = 0;
}

async function startTrack(track, play, options, ticket) {
  bgmState.currentId = track.index;
  playerRuntime.startingTicket = ticket;
  let resolved;
  try {
    resolved = await resolveUrl(track);
  } finally {
    endStarting(ticket);
  }
  const { url, fallback } = resolved;
  if (!isCurrentTicket(ticket)) return;
  if (!url) {
    showMissingSource(track);
    return;
  }
  loadTrack(track, url, options);
  if (!play) {
    applyStillStyle(track);
    syncEditorViews('bgm-load');
    renderBgmPageIfShown();
    return;
  }
  applyTrackStyle(track);
  // Behind the gain stage a source played before it stands at its start
  // position would be heard from elsewhere than the heard clock counts.
  if (bgmClock.usesGainStage()) {
    await waitForStartPosition(bgmAudio, bgmState);
    if (!isCurrentTicket(ticket)) return;
  }
  await playWithRecovery(track, ticket, cloudOriginOf(track) || fallback || url);
}

// Makes a track current (null clears the player) and plays it when asked.
// Never rejects: hotkeys and media events call it without waiting.
export async function syncBgmCurrent(track, play = true, options = {}) {
  const ticket = takeTicket();
  if (!bgmAudio) return;
  try {
    if (!track) {
      clearPlayer();
      return;
    }
    await startTrack(track, play, options ?? {}, ticket);
  } catch (error) {
    if (isCurrentTicket(ticket)) reportPlayFailure(track, error);
  }
}

export function pauseBgmPlayback() {
  takeTicket();
  stopFadeIn();
  if (bgmAudio) haltBgmElement();
}

export function toggleBgmPlayback() {
  const track = getCurrentBgmTrack() || bgmState.playlist[0];
  if (!track) return undefined;
  if (bgmState.currentId !== null && bgmState.isPlaying) {
    pauseBgmPlayback();
    return undefined;
  }
  // Playing again restarts the track at its cut start.
  return syncBgmCurrent(track, true);
}

export function stepBgmTrack(direction) {
  const candidates = bgmState.playlist.filter((track) => track && ownTrackUrl(track));
  if (!candidates.length) return undefined;
  const currentId = bgmState.currentId ?? candidates[0].index;
  const position = candidates.findIndex((track) => sameTrackIndex(track.index, currentId));
  const next = pickStepPosition({ mode: normalizeBgmMode(bgmState.mode), direction, position, count: candidates.length });
  if (next < 0) return undefined;
  return syncBgmCurrent(candidates[next], true);
}

// Called for the end of the file and for the end of the cut; each start is
// ended once.
export function handleBgmEnded() {
  if (playerRuntime.startingTicket) return undefined;
  if (playerRuntime.endedTicket === tickets.current) return undefined;
  playerRuntime.endedTicket = tickets.current;
  return stepBgmTrack(endedDirection(bgmState.mode));
}
