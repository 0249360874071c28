// What the music player takes from the playback engine: its media element,
// source resolution, volume style and failure texts; the editor's views are
// reached through the page hooks at call time (the editor drives this player).
import { bgmAudio } from '../playback/mediaElements.js';
import {
  ensureBgmAudioUrl,
  resolveManagedPlaybackSourceUrl,
  recoverAudioElementSourceFromFile,
} from '../playback/itemSources.js';
import {
  applyBgmPlaybackStyle,
  stopBgmFadeIn,
  syncDuckingVolumes,
  applyBgmMasterVolumeToRuntime,
  getEffectiveBgmVolume,
} from '../playback/ducking.js';
import { bgmRuntime, bgmClock } from '../playback/playbackState.js';
import { haltHeard, playHeard, seekHeard } from '../playback/heardControl.js';
import { playsBehindGainStage } from '../playback/volumeRuntime.js';
import { formatPlaybackFailure } from '../playback/playbackText.js';
import { setElementSource } from '../playback/streamedFiles.js';
import { resolveCloudOriginUrl } from '../store/cloudReferences.js';
import { pageHooks } from '../shell/pageHooks.js';

export { bgmAudio, bgmClock, applyBgmMasterVolumeToRuntime, setElementSource };

// The element is moved, started and halted through the music player's heard
// clock, so that behind the gain stage its positions are what is heard.
export function seekBgmElement(seconds) {
  seekHeard(bgmClock, seconds, 'bgm');
}

export function playBgmElement(pendingStart) {
  return playHeard(bgmClock, pendingStart);
}

export function haltBgmElement() {
  haltHeard(bgmClock, 'bgm');
}

function text(value) {
  return typeof value === 'string' ? value.trim() : '';
}

export function hasBgmSource() {
  return Boolean(bgmAudio && bgmAudio.getAttribute('src'));
}

export function ownTrackUrl(track) {
  return text(ensureBgmAudioUrl(track));
}

export function cloudOriginOf(track) {
  return text(resolveCloudOriginUrl(track));
}

export async function resolveTrackSource(track, fallbackUrl) {
  const behindGainStage = playsBehindGainStage(bgmRuntime, getEffectiveBgmVolume(track));
  return text(await resolveManagedPlaybackSourceUrl(track, { kind: 'bgm', fallbackUrl, behindGainStage }));
}

export async function recoverTrackSource(track, avoidUrl) {
  return text(await recoverAudioElementSourceFromFile(track, bgmAudio, avoidUrl));
}

export function applyTrackStyle(track) {
  applyBgmPlaybackStyle(track);
}

export function stopFadeIn() {
  stopBgmFadeIn();
}

// The music only, at once: the ducked volume of the current track.
export function syncMusicVolume() {
  syncDuckingVolumes(false, { includeSound: false });
}

export function playbackFailureText(track, error) {
  return String(formatPlaybackFailure('背景音乐播放', track, bgmAudio, error) ?? '');
}

export function syncEditorViews(reason) {
  try {
    pageHooks.syncEditorPlaybackViews(reason);
  } catch (error) {
    console.error('editor playback views failed', error);
  }
}
