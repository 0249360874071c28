// Entry of the store: the library model (categories, slots, records, the
// recycle bin, built-in clips, media paths), the store snapshot with its
// debounced saving, the load at start-up and the reset. Other parts of the
// page import what they need from here; their own snapshot sections plug in
// with registerSnapshotSection.
import { installPageHooks } from '../shell/pageHooks.js';
import { categories } from './categories.js';
import { scheduleAppStoreSave, flushPendingSave } from './storeSaving.js';

installPageHooks('store', {
  scheduleAppStoreSave,
  flushPendingSave,
  getCategories: () => categories,
});

export { storeRuntime } from './storeRuntime.js';
export {
  soundSourceNames,
  removedBuiltinSoundNames,
  builtinSoundRenameMap,
  builtinBgmLegacyAliases,
  categoryIconOptions,
} from './builtinTables.js';
export {
  categories,
  defaultCategories,
  cloneCategoryConfig,
  createDefaultCategories,
  findCategory,
  getCurrentCategoryMeta,
  sortedCategories,
  MAX_CATEGORY_NAME_LENGTH,
} from './categories.js';
export {
  soundsByCategory,
  getCategoryList,
  setCategoryList,
  dropCategoryList,
  isBlankSlot,
  padSlotList,
  createEmptySlotList,
  getSoundByIndex,
  allSlots,
} from './library.js';
export { getSoundIndexSeed, nextSoundIndex, takeSoundIndex, isUsableSoundIndex } from './soundIdentity.js';
export { createSoundItem, createEmptySlot } from './soundItem.js';
export {
  buildSoundExportPayload,
  resolvePersistedAudioUrl,
  normalizeFadeInTime,
  normalizeSoundVolumeText,
} from './soundRecords.js';
export { replaceSoundFields, syncMediaReference, buildSoundItemFromPayload } from './soundFields.js';
export {
  insertSoundPayloadIntoCategory, insertSoundPayloadIntoList, resetSoundCategoryForImport, buildReplacementSlotList,
} from './slotInsert.js';
export { buildSoundClipboardPayload } from './clipboard.js';
export { recycleState, createRecycleEntry, pushRecycleEntry, RECYCLE_LIMIT } from './recycle.js';
export { sanitizeMediaPath, resolveMediaAbsolutePath, toFileUrl, resolveMediaAudioUrl, localFileAddress } from './mediaPaths.js';
export {
  resolveBundledAudioUrl,
  getBuiltinAudioBaseName,
  resolveBuiltinMusicAssetPath,
  resolveBuiltinMusicFilePath,
  resolveBuiltinAudioReference,
  hydrateBuiltinAudioItem,
} from './builtinAudio.js';
export { hydrateBuiltinAudioSources } from './builtinRelink.js';
export { extractCloudSourceId, isCloudBackedItem, resolveCloudOriginUrl } from './cloudReferences.js';
export { saveMediaAsset } from './mediaAssets.js';
export { registerSnapshotSection } from './snapshotSections.js';
export { collectStoreSnapshot } from './snapshotCollect.js';
export { hydrateStoredSnapshot } from './snapshotHydrate.js';
export { scheduleAppStoreSave, saveAppStoreNow, flushPendingSave } from './storeSaving.js';
export { hydrateAppStore } from './storeLoading.js';
export { resetApplicationData } from './storeReset.js';
