// Applying a loaded snapshot to the live state. Every value is checked on its
// own; a bad entry is replaced by its default and never stops the rest. A
// step that fails is logged, the others still run, and the whole application
// is then reported as failed so the caller keeps saving off.
import { state, settingsState, userCenterState } from '../shell/state.js';
import { pageHooks } from '../shell/pageHooks.js';
import { settingsSectionIds, userCenterSectionIds, userCenterSections } from '../shell/tables.js';
import { storeRuntime } from './storeRuntime.js';
import { categories, cloneCategoryConfig, createDefaultCategories, replaceCategories } from './categories.js';
import { soundsByCategory, getCategoryList, setCategoryList, dropCategoryList, padSlotList, createEmptySlotList } from './library.js';
import { buildSoundItemFromPayload } from './soundFields.js';
import { createEmptySlot } from './soundItem.js';
import { nextSoundIndex } from './soundIdentity.js';
import { persistableAudioAddress } from './addresses.js';
import { raiseSeedOverStoredIndexes, createIndexClaims } from './storedIndexes.js';
import { applyBuiltinSoundContentPolicy } from './builtinPolicy.js';
import { restoreStateSettings } from './stateSettings.js';
import { restoreDuckingSettings } from './ducking.js';
import { collectSection, restoreSection } from './snapshotSections.js';
import { restoreRecycleSection } from './recycle.js';
import { keepUnknownSections } from './unknownSections.js';
import { announceOverflowRecords, clearOverflowRecords, splitStoredList } from './slotOverflow.js';
import { asText, hasOwnKey, isPlainRecord, ownValue } from './values.js';

export class StoreHydrationError extends Error {
  constructor(failures) {
    super(`stored snapshot could not be applied: ${failures.map((failure) => failure.step).join(', ')}`);
    this.name = 'StoreHydrationError';
    this.failures = failures;
  }
}

// Entries without id or name, and repeated ids, are dropped; nothing left
// gives the six defaults.
function restoreCategories(stored) {
  const restored = [];
  const seen = new Set();
  if (Array.isArray(stored)) {
    stored.forEach((entry, position) => {
      const category = cloneCategoryConfig(entry, position);
      if (!category.id || !category.name || seen.has(category.id)) return;
      seen.add(category.id);
      restored.push(category);
    });
  }
  replaceCategories(restored.length ? restored : createDefaultCategories());
}

// In-memory and local-file addresses of an earlier run are dead (and may be
// huge); the slot gets its address again from its media path or clip.
function slotFromStoredRecord(record, claims) {
  if (!isPlainRecord(record)) return createEmptySlot();
  return buildSoundItemFromPayload({
    ...record,
    index: claims.claim(record.index),
    audioUrl: persistableAudioAddress(record.audioUrl),
    originAudioUrl: persistableAudioAddress(record.originAudioUrl),
  });
}

function keepUniqueIndexes(list, claims) {
  for (const slot of list) {
    if (claims.claim(slot.index) === undefined) slot.index = nextSoundIndex();
  }
}

function restoreSoundLists(storedLists, claims) {
  const stored = isPlainRecord(storedLists) ? storedLists : {};
  const categoryIds = new Set(categories.map((category) => category.id));
  clearOverflowRecords();
  for (const { id } of categories) {
    const records = ownValue(stored, id);
    const current = getCategoryList(id);
    if (Array.isArray(records)) {
      const slots = splitStoredList(id, records).map((record) => slotFromStoredRecord(record, claims));
      setCategoryList(id, padSlotList(slots));
    } else if (!current) {
      setCategoryList(id, createEmptySlotList());
    } else {
      keepUniqueIndexes(current, claims);
    }
  }
  for (const id of Object.keys(soundsByCategory)) {
    if (!categoryIds.has(id)) dropCategoryList(id);
  }
  announceOverflowRecords();
}

// Stored tracks share the identity counter with slots: a track repeating an
// index already held gets a new one before the music part sees it.
function withUniqueTrackIndexes(bgm, claims) {
  if (!isPlainRecord(bgm) || !Array.isArray(bgm.playlist)) return bgm;
  const playlist = bgm.playlist.map((record) => {
    if (!isPlainRecord(record) || claims.claim(record.index) === record.index) return record;
    return { ...record, index: nextSoundIndex() };
  });
  return { ...bgm, playlist };
}

function restoreSectionNames(settings, userCenter) {
  const settingsName = asText(ownValue(settings, 'activeName'));
  if (settingsSectionIds.has(settingsName)) {
    settingsState.activeName = settingsName;
  } else if (userCenterSectionIds.has(settingsName)) {
    // An older placement of the user-centre sections.
    userCenterState.activeName = settingsName;
    if (state.route === 'settings') state.route = 'user-center';
  }
  const userCenterName = asText(ownValue(userCenter, 'activeName'));
  if (userCenterName) {
    userCenterState.activeName = userCenterSectionIds.has(userCenterName) ? userCenterName : userCenterSections[0].id;
  }
}

function reconcileCloudReferences() {
  if (pageHooks.reconcileCloudDownloadsFromReferences()) storeRuntime.needsRepairSave = true;
}

export function hydrateStoredSnapshot(snapshot) {
  if (!isPlainRecord(snapshot)) return;
  const read = (key) => ownValue(snapshot, key);
  const failures = [];
  const step = (name, run) => {
    try {
      run();
    } catch (error) {
      console.error(`store hydration failed: ${name}`, error);
      failures.push({ step: name, error });
    }
  };
  const claims = createIndexClaims();

  step('indexes', () => raiseSeedOverStoredIndexes(snapshot));
  step('unknown parts', () => keepUnknownSections(snapshot));
  step('categories', () => restoreCategories(read('categories')));
  step('settings', () => restoreStateSettings(read('state'), categories.map((category) => category.id)));
  step('sound lists', () => restoreSoundLists(read('soundsByCategory'), claims));
  step('built-in policy', () => {
    if (applyBuiltinSoundContentPolicy()) storeRuntime.needsPolicySave = true;
  });
  step('music', () => {
    if (hasOwnKey(snapshot, 'bgm')) restoreSection('bgm', withUniqueTrackIndexes(read('bgm'), claims));
  });
  step('ducking', () => restoreDuckingSettings(read('state'), collectSection('bgm')?.volume));
  step('cloud', () => {
    restoreSection('cloud', read('cloud'));
    reconcileCloudReferences();
  });
  step('sections', () => restoreSectionNames(read('settings'), read('userCenter')));
  step('recycle bin', () => restoreRecycleSection(read('recycle')));
  step('recorder', () => restoreSection('recorder', read('recorder')));
  step('share', () => {
    if (hasOwnKey(snapshot, 'share')) restoreSection('share', read('share'));
  });

  if (failures.length) throw new StoreHydrationError(failures);
}
