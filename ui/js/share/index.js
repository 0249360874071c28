// Entry of the backup-and-share page: export to a bundle, import from one.
// Plugs the page into the shell and its settings into the store.
import { installPageHooks } from '../shell/pageHooks.js';
import { registerShareSnapshotSection } from './snapshotSection.js';
import { buildDefaultShareExportSelections } from './shareTargets.js';
import { renderSharePage } from './pageView.js';
import { shareState } from './shareState.js';

shareState.exportSelections = buildDefaultShareExportSelections();
registerShareSnapshotSection();

installPageHooks('share', {
  renderSharePage,
});

export { shareState } from './shareState.js';
export { loadShareBundleFile, parseShareBundlePackageText } from './bundleLoad.js';
export { applyImportedBundle } from './importRun.js';
export { triggerBundleDownload, chooseShareExportDirectory } from './exportFlow.js';
export { openShareMode, goShareStep } from './flowControl.js';
export { buildShareBundlePackage, buildShareBundle } from './exportBuild.js';
export { createImportedCategory } from './importCategory.js';
