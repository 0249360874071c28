// The "bgm" part of the store snapshot: mode, master volume and the playlist
// as stored records. The player's state is never stored.
import { registerSnapshotSection } from '../store/snapshotSections.js';
import { buildSoundExportPayload } from '../store/soundRecords.js';
import { resolveMediaAbsolutePath } from '../store/mediaPaths.js';
import { persistableAudioAddress } from '../store/addresses.js';
import { isPlainRecord, toFiniteNumber } from '../store/values.js';
import { clampPercentage } from '../playback/volumeMath.js';
import { bgmState } from './bgmState.js';
import { normalizeBgmMode } from './modes.js';
import { createBgmTrack, isBuiltinBgmItem } from './trackRecord.js';
import { applyBgmMasterVolumeToRuntime } from './playbackPort.js';

export function collectBgmSection() {
  return {
    mode: bgmState.mode,
    volume: bgmState.volume,
    playlist: bgmState.playlist.filter(Boolean).map((track) => buildSoundExportPayload(track, true)),
  };
}

// A stored record's file is always its media path: a path or a local-file
// address from the data itself is never played.
export function trackFromStoredRecord(record) {
  return createBgmTrack(record.name, {
    ...record,
    audioUrl: persistableAudioAddress(record.audioUrl),
    originAudioUrl: persistableAudioAddress(record.originAudioUrl),
    filePath: resolveMediaAbsolutePath(record.mediaPath),
  });
}

export function restoreBgmSection(stored) {
  if (!isPlainRecord(stored)) return;
  const mode = toFiniteNumber(stored.mode);
  if (mode !== null) bgmState.mode = normalizeBgmMode(mode);
  const volume = toFiniteNumber(stored.volume);
  if (volume !== null) bgmState.volume = clampPercentage(volume);
  if (Array.isArray(stored.playlist)) {
    bgmState.playlist = stored.playlist
      .filter((record) => isPlainRecord(record) && !isBuiltinBgmItem(record))
      .map(trackFromStoredRecord);
  }
  applyBgmMasterVolumeToRuntime();
}

export function registerBgmSnapshotSection() {
  registerSnapshotSection('bgm', { collect: collectBgmSection, restore: restoreBgmSection });
}
