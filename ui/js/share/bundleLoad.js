// Reading a picked or dropped bundle into the import state: a plain bundle
// as it is, an enciphered one through its decrypted manifest.
import { SHARE_BUNDLE_FORMAT_V2, SHARE_IMPORT_MODE_APPEND } from '../shell/constants.js';
import { pageHooks } from '../shell/pageHooks.js';
import { showToast } from '../shell/toasts.js';
import { shareState, createIdMap } from './shareState.js';
import { decryptShareBundleManifest } from './bundleCrypto.js';
import { parseBundleFile, materializeSpans } from './bundleFileReader.js';
import { getImportEntryTarget, loadedBundleMessage } from './importMapping.js';
import { userFacingText } from '../shell/userMessages.js';

const STRUCTURE_ERROR = '文件内容不符合 .pellow 结构';

const isRecord = (value) => value !== null && typeof value === 'object' && !Array.isArray(value);

// Recognises the form of a parsed bundle file; attachments are keyed by id.
export async function parseShareBundlePackage(parsed) {
  if (!isRecord(parsed)) throw new Error(STRUCTURE_ERROR);
  if (Array.isArray(parsed.entries)) return { bundle: parsed, attachments: createIdMap() };
  if (parsed.format === SHARE_BUNDLE_FORMAT_V2 && typeof parsed.manifest === 'string' && parsed.manifest !== '') {
    const bundle = await decryptShareBundleManifest(parsed);
    const attachments = createIdMap();
    for (const attachment of Array.isArray(parsed.attachments) ? parsed.attachments : []) {
      if (isRecord(attachment) && typeof attachment.id === 'string' && attachment.id !== '') {
        attachments[attachment.id] = attachment;
      }
    }
    return { bundle, attachments };
  }
  throw new Error(STRUCTURE_ERROR);
}

export async function parseShareBundlePackageText(text) {
  return parseShareBundlePackage(JSON.parse(text));
}

// The file parsed without its whole text in memory: attachment data stays in
// the file until its item is imported; every other long text is read in.
async function parseShareBundleFile(file) {
  const { value, spans, spanOf } = await parseBundleFile(file);
  if (spans.length > 0) {
    const enciphered = isRecord(value) && !Array.isArray(value.entries);
    const attachmentRecords = new Set(enciphered && Array.isArray(value.attachments) ? value.attachments : []);
    await materializeSpans(value, spanOf, (parent, key) => key === 'data' && attachmentRecords.has(parent));
  }
  return parseShareBundlePackage(value);
}

function clearRun() {
  shareState.importing = false;
  shareState.importCompleted = false;
  shareState.importProgressCurrent = 0;
  shareState.importProgressTotal = 0;
}

// Entries that are not objects cannot be shown or imported; they are left out.
function usableEntries(bundle) {
  return bundle.entries.filter(isRecord);
}

export const IMPORT_RUNNING_TEXT = '正在导入备份包，请等待导入完成后再载入其他文件。';

export async function loadShareBundleFile(file) {
  if (!file) return;
  // A run takes its audio from the bundle it started with; another file
  // loaded meanwhile would mix two bundles.
  if (shareState.importing) {
    showToast(IMPORT_RUNNING_TEXT);
    return;
  }
  try {
    const { bundle, attachments } = await parseShareBundleFile(file);
    if (!isRecord(bundle) || !Array.isArray(bundle.entries)) throw new Error(STRUCTURE_ERROR);
    bundle.entries = usableEntries(bundle);
    shareState.importBundle = bundle;
    shareState.importAttachments = attachments;
    shareState.importFileName = typeof file.name === 'string' ? file.name : '';
    shareState.importSelections = createIdMap();
    shareState.importMappings = createIdMap();
    shareState.importModes = createIdMap();
    for (const entry of bundle.entries) {
      const id = String(entry.id ?? '');
      shareState.importSelections[id] = true;
      shareState.importMappings[id] = getImportEntryTarget(entry);
      shareState.importModes[id] = entry.type === 'sound' ? SHARE_IMPORT_MODE_APPEND : '';
    }
    clearRun();
    shareState.message = loadedBundleMessage();
  } catch (error) {
    shareState.importAttachments = createIdMap();
    clearRun();
    shareState.importBundle = null;
    shareState.message = userFacingText(error, '导入包解析失败。');
  }
  pageHooks.renderSharePage();
}
