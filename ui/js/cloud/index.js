// Entry of the cloud sound library: manifest, library page, preview player,
// downloads and the repair of cloud references. Plugs into the shell and the
// store when imported.
import { installPageHooks } from '../shell/pageHooks.js';
import { registerCloudSnapshotSection } from './snapshotSection.js';
import { refreshCloudLibraryIfNeeded } from './libraryBuild.js';
import { getCloudOriginUrlById } from './cloudAddresses.js';
import { reconcileCloudDownloadsFromReferences } from './repair.js';
import { redownloadCloudItemToLocal } from './redownload.js';
import { renderCloudPage } from './cloudPage.js';
import { renderDownloadSoundsPage } from './downloadPage.js';
import { cloudState, getCloudCategoryTitle } from './cloudState.js';
import {
  listCloudItems, listDownloadEntries, showCloudItemFromSearch, cloudPreviewItemName,
} from './searchSources.js';

registerCloudSnapshotSection();

installPageHooks('cloud', {
  refreshCloudLibraryIfNeeded,
  renderCloudPage: () => renderCloudPage(),
  renderDownloadSoundsPage,
  resetDownloadListPage: () => {
    cloudState.downloadPage = 1;
  },
  resolveCloudIdOriginUrl: getCloudOriginUrlById,
  reconcileCloudDownloadsFromReferences,
  // The players want the saved file's path.
  redownloadCloudItemToLocal: async (...args) => (await redownloadCloudItemToLocal(...args))?.filePath || '',
  showCloudItemFromSearch,
  listCloudItems,
  listDownloadEntries,
  getCloudCategoryTitle,
  getCloudPreviewName: cloudPreviewItemName,
});

export { cloudState, getCloudItemById, getDownloadItemById, getCloudCurrentItem, getCloudCategoryMeta, getCloudCategoryTitle } from './cloudState.js';
export { CDN_BASE, CATEGORY_NAME_TO_ID, CATEGORY_ICONS } from './categoryTable.js';
export { xorDecrypt } from './xorDecrypt.js';
export { loadCloudManifest } from './manifestLoad.js';
export { initCloudLibraryFromManifest, cloudLibraryNeedsDurationRefresh, refreshCloudLibraryIfNeeded } from './libraryBuild.js';
export { createCloudLibraryItem } from './libraryItem.js';
export { resolveCloudDurationSeconds, parseCloudDurationTextToSeconds, formatCloudDurationLabel } from './durations.js';
export { createDownloadEntry } from './downloadEntry.js';
export { isRemoteHttpUrl, getCloudOriginUrlById } from './cloudAddresses.js';
export { queueCloudDownload, startDownload } from './downloadQueue.js';
export { updateDownloadUI } from './downloadButton.js';
export { renderDownloadPopover, updateDownloadPopover } from './downloadPopover.js';
export { importCloudPayloadToCategory, importCloudItem, importDownloadItem, removeDownloadItem } from './categoryImport.js';
export { collectCloudReferenceEntries, buildCloudUsageMap, getCloudUsageInfo } from './references.js';
export { reconcileCloudDownloadsFromReferences } from './repair.js';
export { redownloadCloudItemToLocal } from './redownload.js';
export { getVisibleCloudItems } from './visibleItems.js';
export { renderCloudPage } from './cloudPage.js';
export { renderCloudPagePreservingTableScroll, debounceRenderCloudPage } from './cloudPageView.js';
export { renderCloudPlayer, updateCloudPlayer, syncCloudCurrent } from './cloudPlayer.js';
export { setCloudStatus } from './cloudStatus.js';
export { getCloudSetModalContext, resolveCloudSelectionSourceId } from './setContext.js';
export { renderDownloadSoundsPage } from './downloadPage.js';
export {
  getVisibleDownloadItems, getDownloadPagedItems, getDownloadOverview, getCloudTotalImportedCount,
} from './downloadList.js';
export { renderManageModal } from './manageModal.js';
export { buildManageRows } from './manageRows.js';
export { renderSetModal, syncCloudSetModal, openSetModal, confirmSetModal } from './setModal.js';
export { buildCloudContextMenu, openCloudContextMenu, cloudMenuEntries, CLOUD_MENU_BOX } from './cloudContextMenu.js';
export { DOWNLOAD_STALL_MS, setDownloadStallMsForTest } from './downloadLimits.js';
