// The sound player: one media element plays one item at a time.
//
// The last click wins: every start takes a ticket, and a start whose source
// resolution ends after a newer start, a stop or a pause was asked for is
// dropped, so a slow first read can never start a sound the user already
// moved away from.
import { state } from '../shell/state.js';
import { soundAudio, hasMediaSource } from './mediaElements.js';
import { soundState, soundRuntime, soundClock, currentItems } from './playbackState.js';
import { getCurrentSound } from './currentSound.js';
import { sameIndex, cloudOriginUrl, findSoundSlot } from './libraryAccess.js';
import { ensureSoundAudioUrl, resolveManagedPlaybackSourceUrl, recoverAudioElementSourceFromFile } from './itemSources.js';
import { readCutRange, startPosition } from './cutRange.js';
import { createStartTickets, dropCutPastEnd, elementDuration, playWithRecovery as playWithOneRetry, recoverFrozenStart, takePendingStart } from './playerCore.js';
import { formatPlaybackFailure, missingSourceText } from './playbackText.js';
import { playsBehindGainStage, readyGainStage } from './volumeRuntime.js';
import {
  applyCurrentSoundVolume,
  applySoundPlaybackStyle,
  getEffectiveSoundVolume,
  stopSoundDuckTransition,
  stopSoundFadeIn,
  syncMusicWithSoundPlayer,
} from './ducking.js';
import {
  markPlaying,
  onSoundsPage,
  remarkSlots,
  rerenderSoundsPage,
  setPlayPauseIcon,
  setSoundPlaybackError,
  syncEditorViews,
  updatePlayingTime,
} from './soundView.js';
import { clearCutEndTimer } from './cutEndTimer.js';
import { isStreamedFileUrl, setElementSource } from './streamedFiles.js';
import { canReuseLoadedSource, waitForStartPosition as waitForStartPositionOf } from './elementStart.js';
import { sendHaltPause } from './heardControl.js';
import { switchSoundElementFor } from './soundElementPool.js';
import { decodedSoundFacts, keepDecodedPlaybackAwake, takeDecodedSound } from './decodedSounds.js';
import { choosePressRoad, decodeWaitMs, isDecodedRoad } from './pressRoad.js';
import { playbackRateOf } from './volumeMath.js';
import {
  applyElementLoop,
  haltSoundElement,
  holdsUnplayedSource,
  noteSourceLoaded,
  playSoundElement,
  rewindSoundElement,
  seekSoundElement,
} from './soundElementControl.js';

const tickets = createStartTickets();
const { usesGainStage } = soundClock;
// Between halting the old source and the new one's play answer; media events
// of the old source that arrive meanwhile must not act on the new sound.
export const startState = { active: false };

const takeTicket = () => tickets.take();
const isCurrentTicket = (ticket) => tickets.isCurrent(ticket);

function describe(item, extra = {}) {
  return { name: item?.name, src: item?.src, filePath: item?.filePath, mediaPath: item?.mediaPath, ...extra };
}

// restoreCloudFiles: a cloud sound whose file is gone is fetched again (a
// press); the start-up warmth only reads what is on disk.
export async function resolveSoundUrl(item, { restoreCloudFiles = true } = {}) {
  try {
    const ownUrl = ensureSoundAudioUrl(item);
    const fallbackUrl = cloudOriginUrl(item) || ownUrl;
    const behindGainStage = playsBehindGainStage(soundRuntime, getEffectiveSoundVolume(item));
    const url = await resolveManagedPlaybackSourceUrl(item, { kind: 'sound', fallbackUrl, behindGainStage, autoRestoreLocal: restoreCloudFiles });
    return { url, fallbackUrl };
  } catch (error) {
    console.error('resolve sound playback source failed', describe(item, { error }));
    return { url: '', fallbackUrl: '' };
  }
}

// Whether the item plays through the gain stage when it starts now. A
// decoded sound needs no stage: it carries its volume on its own gain.
function playsStaged(item, decoded) {
  return !decoded && playsBehindGainStage(soundRuntime, getEffectiveSoundVolume(item));
}

// The road of this press (see pressRoad.js); the decoded sound when it
// takes the decoded road, else null.
async function decodedSoundFor(item, url, replacing) {
  const road = choosePressRoad({
    pageHidden: globalThis.document?.visibilityState === 'hidden',
    playing: replacing,
    rate: playbackRateOf(item),
    streamed: isStreamedFileUrl(url),
    ...decodedSoundFacts(url),
    behindGainStage: playsBehindGainStage(soundRuntime, getEffectiveSoundVolume(item)),
  });
  return isDecodedRoad(road) ? takeDecodedSound(url, decodeWaitMs(road)) : null;
}

// A cached source that is already loaded is not loaded again: seeking is
// enough and saves decoding the whole file. One that cannot play on from
// where it stands is loaded afresh: this WebKit can leave a streamed source
// reused in that state waiting for good. Behind a gain stage this WebKit
// loses track of where a paused source stands, so it is loaded anew unless
// it was loaded afresh and not played since (see reloadWherePaused).
// Another sound's element first gives way to the one holding url, or to a
// free one, or to the stage's element for a sound through the gain stage
// (staged, see soundElementPool.js). The gain stage must exist before a
// source is loaded: joined to an element whose pipeline already runs, this
// WebKit skips part of the sound, so a source on a stage built just now is
// loaded afresh.
function setSoundSource(url, { decoded = null, staged = false, reload = false } = {}) {
  if (switchSoundElementFor(url, { decoded, staged })) {
    soundState.isPlaying = false;
    soundClock.reset();
  }
  const forceReload = (staged && readyGainStage(soundRuntime)) || reload;
  const reusable = usesGainStage() ? holdsUnplayedSource(url) : canReuseLoadedSource(soundAudio, url);
  if (forceReload || !reusable) {
    soundClock.reset();
    setElementSource(soundAudio, url);
    soundAudio.load();
    noteSourceLoaded(url);
  }
}

// Behind a gain stage a paused source must be loaded anew before it goes
// on; done at the pause, going on only has to play. Loading at the resume
// takes long on a busy machine, and the pause would be heard as much longer.
function reloadWherePaused() {
  const url = soundAudio.getAttribute('src');
  if (!usesGainStage() || !url || soundAudio.ended || soundState.currentId === null) return;
  soundState.pendingSeekStart = soundAudio.currentTime;
  setSoundSource(url, { staged: true, reload: true });
  if (soundAudio.readyState >= 1) seekToPendingStart();
  // Loading drops the element's pause event still waiting to be sent; the
  // players hear of the pause by one of ours.
  sendHaltPause(soundAudio);
}

const knownDuration = () => elementDuration(soundAudio);

export function dropUnplayableCut(duration) {
  if (dropCutPastEnd(soundState, duration, 'sound')) applyElementLoop();
}

// With metadata at hand the start position is taken at once; otherwise it
// waits for the metadata event.
export function seekToPendingStart() {
  const start = takePendingStart(soundState, knownDuration());
  if (start !== null) seekSoundElement(start);
}

function loadSound(item, url, options, decoded = null) {
  startState.active = true;
  haltSoundElement();
  clearCutEndTimer();
  const cut = readCutRange(item.range);
  Object.assign(soundState, {
    currentId: item.index,
    currentTime: 0,
    duration: Number(item.duration) || Number(item.rangeMax) || 0,
    clipStart: cut.clipStart,
    clipEnd: cut.clipEnd,
    pendingSeekStart: startPosition(cut, options?.startAt),
  });
  currentItems.sound = item;
  setSoundPlaybackError('');
  setSoundSource(url, { decoded, staged: playsStaged(item, decoded) });
  if (soundAudio.readyState >= 1) {
    dropUnplayableCut(knownDuration());
    seekToPendingStart();
  }
  applyElementLoop();
  applySoundPlaybackStyle(item);
  markPlaying(item.index);
  state.process = 0;
  syncEditorViews('start');
}

// A source that starts at its very beginning without a gain stage has
// nothing to wait for: asked to play at once, the element goes straight
// from loading to playing instead of stopping at its metadata first.
function takeStartAtOnce() {
  if (usesGainStage() || soundState.pendingSeekStart !== 0 || soundAudio.currentTime !== 0 || soundAudio.seeking) return false;
  soundState.pendingSeekStart = null;
  return true;
}

// Play is asked for only once the element stands at the start position
// (see elementStart.js).
function waitForStartPosition() {
  return waitForStartPositionOf(soundAudio, soundState);
}

function reportPlayFailure(item, error, tag) {
  stopSoundFadeIn();
  setSoundPlaybackError(formatPlaybackFailure('音效播放', item, soundAudio, error));
  console.error(tag, describe(item, { url: soundAudio.getAttribute('src'), error }));
  syncMusicWithSoundPlayer();
}

// A start made again: the old source's media events meanwhile are not the
// player's (see startState).
async function startAgain(recovery, ticket) {
  startState.active = true;
  try {
    await recovery();
  } finally {
    if (isCurrentTicket(ticket)) startState.active = false;
  }
}

// Play, and on a refusal rebuild the source once from the item's file.
async function playWithRecovery(item, { ticket, avoidUrl, resumeAt, tag }) {
  let position = 0;
  const hooks = {
    play: playSoundElement,
    isCurrent: () => isCurrentTicket(ticket),
    recover: () => {
      position = resumeAt ?? soundState.pendingSeekStart ?? soundState.clipStart;
      return recoverAudioElementSourceFromFile(item, soundAudio, avoidUrl);
    },
    // Started like a first play: a seek to the start asked for once the
    // fresh source already plays would be heard as a second start.
    startRecovered: async () => {
      soundState.pendingSeekStart = position;
      if (!takeStartAtOnce()) await waitForStartPosition();
      if (isCurrentTicket(ticket)) await playSoundElement();
    },
    reportFailure: (error) => reportPlayFailure(item, error, tag),
  };
  await playWithOneRetry(hooks);
  if (isCurrentTicket(ticket)) recoverFrozenStart(soundAudio, hooks, (recovery) => startAgain(recovery, ticket));
}

// A sound paused during its fade-in resumes at its full volume, not at the
// level the fade had reached.
function resumeVolume() {
  if (!soundRuntime.fadeTimer) applyCurrentSoundVolume();
}

// Behind a gain stage a paused element of this WebKit loses part of what
// follows when it is simply played again, so it is loaded anew and started
// where it stood (it stands where the listener was, see haltSoundElement),
// without a second fade-in. A sound decoded meanwhile goes on decoded: a
// new element's stream is heard late on a busy machine, which would make
// the pause longer than the user held it.
async function resumeByReload(item, ticket, tag) {
  const url = soundAudio.getAttribute('src');
  // A source reloaded at the pause may not stand at its place yet.
  const position = soundState.pendingSeekStart ?? soundAudio.currentTime;
  startState.active = true;
  const decoded = await decodedSoundFor(item, url, false);
  if (!isCurrentTicket(ticket)) return;
  loadSound(item, url, { startAt: position }, decoded);
  stopSoundFadeIn();
  applyCurrentSoundVolume();
  try {
    await waitForStartPosition();
    if (!isCurrentTicket(ticket)) return;
    await playWithRecovery(item, { ticket, avoidUrl: url || item.audioUrl, resumeAt: position, tag });
  } finally {
    if (isCurrentTicket(ticket)) startState.active = false;
  }
}

async function resumeLoaded(item, ticket, tag) {
  if (usesGainStage()) {
    await resumeByReload(item, ticket, tag);
    return;
  }
  resumeVolume();
  const avoidUrl = soundAudio.getAttribute('src') || item.audioUrl;
  await playWithRecovery(item, { ticket, avoidUrl, resumeAt: soundAudio.currentTime, tag });
}

export async function playSoundEntity(item, options = {}) {
  if (!item || !item.name) return;
  const forceRestart = Boolean(options?.forceRestart);
  if (!forceRestart && sameIndex(item.index, soundState.currentId)) {
    // A sound still starting (or started again after a frozen start) is
    // the one the user hears or is about to: the click stops it too.
    if (soundState.isPlaying || startState.active) {
      if (state.soundPlaybackAction === 'pause') pauseCurrentSound();
      else stopCurrentSound();
      return;
    }
    if (hasMediaSource(soundAudio)) {
      await resumeLoaded(item, takeTicket(), 'sound resume failed');
      return;
    }
  }
  const ticket = takeTicket();
  const replacing = soundState.isPlaying;
  const { url, fallbackUrl } = await resolveSoundUrl(item);
  if (!isCurrentTicket(ticket)) return;
  if (!url) {
    setSoundPlaybackError(missingSourceText(item));
    return;
  }
  const decoded = await decodedSoundFor(item, url, replacing);
  if (!isCurrentTicket(ticket)) return;
  loadSound(item, url, options, decoded);
  try {
    if (!takeStartAtOnce()) await waitForStartPosition();
    if (!isCurrentTicket(ticket)) return;
    const started = playWithRecovery(item, { ticket, avoidUrl: cloudOriginUrl(item) || fallbackUrl || url, resumeAt: null, tag: 'sound play failed' });
    keepDecodedPlaybackAwake();
    await started;
  } finally {
    if (isCurrentTicket(ticket)) startState.active = false;
  }
}

// Stops without cancelling a start that is still resolving: the end of a
// cut or of the file must not swallow the next click.
export function finishCurrentSound() {
  startState.active = false;
  stopSoundFadeIn();
  stopSoundDuckTransition();
  clearCutEndTimer();
  rewindSoundElement();
  Object.assign(soundState, { isPlaying: false, currentId: null, currentTime: 0, duration: 0, pendingSeekStart: null });
  if (currentItems.sound) lastSoundIndex = currentItems.sound.index;
  currentItems.sound = null;
  state.playingName = '未播放';
  state.process = 0;
  remarkSlots(null);
  syncMusicWithSoundPlayer();
  syncEditorViews('stop');
  if (onSoundsPage()) {
    setPlayPauseIcon('▶');
    updatePlayingTime();
  }
  rerenderSoundsPage();
}

export function stopCurrentSound() {
  takeTicket();
  finishCurrentSound();
}

export function pauseCurrentSound() {
  takeTicket();
  startState.active = false;
  stopSoundFadeIn();
  clearCutEndTimer();
  haltSoundElement();
  reloadWherePaused();
}

export async function resumeCurrentSound() {
  const item = getCurrentSound();
  if (!item || !hasMediaSource(soundAudio)) return;
  await resumeLoaded(item, takeTicket(), 'sound resume failed');
}

// The slot that played last, for the bottom bar's play button once the
// player stands idle.
let lastSoundIndex = null;

// Idle, the bottom bar's play button shows play: it plays the slot that
// played last again from its start, while that slot is still on the board.
function playLastSound() {
  const slot = lastSoundIndex === null ? null : findSoundSlot(lastSoundIndex);
  if (slot) playSoundEntity(slot).catch(() => {});
}

export function togglePlayPause() {
  if (soundState.isPlaying) {
    haltSoundElement();
    reloadWherePaused();
    return;
  }
  const item = getCurrentSound();
  if (!item) {
    playLastSound();
    return;
  }
  if (!hasMediaSource(soundAudio)) return;
  if (usesGainStage()) {
    resumeByReload(item, takeTicket(), 'sound resume failed').catch(() => {});
    return;
  }
  resumeVolume();
  playSoundElement()?.catch?.(() => {});
}

export function isSoundPlaying() {
  return soundState.isPlaying;
}

// The loop switch applies to the sound that plays now.
export function applySoundLoop(on) {
  applyElementLoop(on);
}
