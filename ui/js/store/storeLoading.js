// Loading the store at start-up. Saving stays off until this has ended; when
// the stored data could not be loaded or applied it stays off for the whole
// run, so a failed load is never overwritten by the defaults.
import { hasNativeInvoke, invokeNative } from '../shell/bridge.js';
import { pageHooks } from '../shell/pageHooks.js';
import { storeRuntime } from './storeRuntime.js';
import { hydrateStoredSnapshot } from './snapshotHydrate.js';
import { hydrateBuiltinAudioSources } from './builtinRelink.js';
import { collectStoreSnapshot } from './snapshotCollect.js';
import { scheduleAppStoreSave } from './storeSaving.js';
import { announceLoadFailure } from './loadFailureNotice.js';
import { asText, isPlainRecord } from './values.js';

function applyRoots(answer) {
  storeRuntime.mediaRoot = asText(answer?.mediaRoot);
  storeRuntime.builtinMusicRoot = asText(answer?.builtinMusicRoot);
  storeRuntime.builtinIconsRoot = asText(answer?.builtinIconsRoot);
}

async function loadAndApply() {
  const answer = await invokeNative('load_app_store');
  applyRoots(answer);
  const snapshot = answer?.snapshot ?? null;
  if (snapshot === null) return;
  if (!isPlainRecord(snapshot)) throw new TypeError('stored snapshot is not an object');
  hydrateStoredSnapshot(snapshot);
}

function relinkAndReconcile() {
  hydrateBuiltinAudioSources();
  if (pageHooks.reconcileCloudDownloadsFromReferences()) storeRuntime.needsRepairSave = true;
}

function snapshotText() {
  try {
    return JSON.stringify(collectStoreSnapshot());
  } catch (error) {
    console.error('collect store snapshot failed', error);
    return '';
  }
}

export async function hydrateAppStore() {
  storeRuntime.ready = false;
  storeRuntime.hydrating = true;
  let failed = false;
  try {
    await loadAndApply();
  } catch (error) {
    failed = true;
    console.error('load_app_store failed', error);
  }
  try {
    relinkAndReconcile();
  } catch (error) {
    failed = true;
    console.error('load_app_store failed', error);
  }

  storeRuntime.hydrating = false;
  storeRuntime.ready = true;
  storeRuntime.lastSavedSnapshot = snapshotText();
  if (failed && hasNativeInvoke()) {
    storeRuntime.saveBlocked = true;
    announceLoadFailure();
    return;
  }
  if (storeRuntime.needsPolicySave || storeRuntime.needsRepairSave) {
    storeRuntime.needsPolicySave = false;
    storeRuntime.needsRepairSave = false;
    storeRuntime.lastSavedSnapshot = '';
    scheduleAppStoreSave();
  }
}
