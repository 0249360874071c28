// The "recorder" part of the store snapshot: source, target category,
// capture settings and the history (file paths are rebuilt on load).
import { registerSnapshotSection } from '../store/snapshotSections.js';
import { storedRecordingPayload } from '../store/recycle.js';
import { persistableAudioAddress } from '../store/addresses.js';
import { isPlainRecord, toFiniteNumber } from '../store/values.js';
import { recorderState, defaultRecorderSettings } from './recorderState.js';
import { RECORDER_SOURCE_MODES } from './sourceSupport.js';
import { buildRecordingItemFromPayload, newRecordingId } from './historyItems.js';

const CHANNEL_COUNTS = [1, 2];
const SAMPLE_RATES = [22050, 44100, 48000];
const BITRATES = [96000, 128000, 192000];

export function collectRecorderSection() {
  return {
    sourceMode: recorderState.sourceMode,
    importCategory: recorderState.importCategory,
    settings: { ...recorderState.settings },
    history: recorderState.history.map((item) => storedRecordingPayload(item, item.createdAt)),
  };
}

function pickAllowed(value, allowed, fallback) {
  const number = toFiniteNumber(value);
  return allowed.includes(number) ? number : fallback;
}

export function mergeRecorderSettings(stored) {
  const defaults = defaultRecorderSettings();
  if (!isPlainRecord(stored)) return defaults;
  return {
    channelCount: pickAllowed(stored.channelCount, CHANNEL_COUNTS, defaults.channelCount),
    sampleRate: pickAllowed(stored.sampleRate, SAMPLE_RATES, defaults.sampleRate),
    bitrate: pickAllowed(stored.bitrate, BITRATES, defaults.bitrate),
    deviceId: typeof stored.deviceId === 'string' && stored.deviceId ? stored.deviceId : defaults.deviceId,
  };
}

// A stored item never brings its own absolute path: the file is found from
// its media path or saved file name inside the media folder only.
export function historyItemFromStored(record) {
  const { filePath: _ignored, ...rest } = record;
  return buildRecordingItemFromPayload({ ...rest, audioUrl: persistableAudioAddress(rest.audioUrl) });
}

// Two stored items with one id would be selected, previewed and deleted
// together: a later one gets a fresh id.
function withUniqueIds(items) {
  const seen = new Set();
  for (const item of items) {
    if (seen.has(item.id)) item.id = newRecordingId(new Set([...seen, ...items.map((other) => other.id)]));
    seen.add(item.id);
  }
  return items;
}

export function restoreRecorderSection(stored) {
  if (!isPlainRecord(stored)) return;
  if (RECORDER_SOURCE_MODES.includes(stored.sourceMode)) recorderState.sourceMode = stored.sourceMode;
  if (typeof stored.importCategory === 'string' && stored.importCategory) {
    recorderState.importCategory = stored.importCategory;
  }
  recorderState.settings = mergeRecorderSettings(stored.settings);
  if (Array.isArray(stored.history)) {
    recorderState.history = withUniqueIds(stored.history.filter(isPlainRecord).map(historyItemFromStored));
    const ids = new Set(recorderState.history.map((item) => item.id));
    recorderState.selectedIds = recorderState.selectedIds.filter((id) => ids.has(id));
  }
}

export function registerRecorderSnapshotSection() {
  registerSnapshotSection('recorder', { collect: collectRecorderSection, restore: restoreRecorderSection });
}
