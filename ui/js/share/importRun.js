// The import run: every selected entry, item by item, into its target, with
// a report per entry and a summary at the end.
import { MAX_PER_CATEGORY, SHARE_IMPORT_MODE_REPLACE } from '../shell/constants.js';
import { pageHooks, scheduleAppStoreSave } from '../shell/pageHooks.js';
import { nextUiFrame } from '../shell/uiFrame.js';
import { state } from '../shell/state.js';
import {
  categories,
  insertSoundPayloadIntoCategory,
  resetSoundCategoryForImport,
} from '../store/index.js';
import { persistableAudioAddress } from '../store/addresses.js';
import { createBgmTrack, insertImportedBgmTrack } from '../bgm/index.js';
import { shareState } from './shareState.js';
import {
  getImportEntryTarget,
  getImportEntryMode,
  getShareImportEntryCategoryBaseName,
  isShareImportNewCategoryValue,
  isImportEntrySelected,
  formatImportEntryResult,
  getImportEntryTitle,
} from './importMapping.js';
import { createImportedCategory } from './importCategory.js';
import { prepareShareImportPayload } from './importPayload.js';

const render = () => pageHooks.renderSharePage();
const entryItems = (entry) => (Array.isArray(entry.items) ? entry.items : []);
const categoryExists = (id) => categories.some((category) => category.id === id);

function addNote(report, note) {
  if (!report.note) report.note = note;
}

function placeBgm(payload) {
  const { index: _ignored, ...fields } = payload;
  const sourceFileName = shareState.importFileName || (typeof payload.sourceFileName === 'string' ? payload.sourceFileName : '');
  const name = typeof payload.name === 'string' ? payload.name : '';
  // Addresses from a bundle are kept only when a stored track could keep them.
  insertImportedBgmTrack(createBgmTrack(name, {
    ...fields,
    audioUrl: persistableAudioAddress(fields.audioUrl),
    originAudioUrl: persistableAudioAddress(fields.originAudioUrl),
    sourceFileName,
  }));
  return true;
}

// Answers whether the item was placed; notes why when it was not.
function placeItem(entry, report, categoryId, payload) {
  if (entry.type === 'sound' && categoryId && categoryExists(categoryId)) {
    if (insertSoundPayloadIntoCategory(categoryId, payload)) return true;
    addNote(report, report.mode === SHARE_IMPORT_MODE_REPLACE
      ? `目标分类最多容纳 ${MAX_PER_CATEGORY} 项，超出部分未导入。`
      : '目标分类已满，超出部分未导入。');
    return false;
  }
  if (entry.type === 'bgm' && report.target === 'bgm') return placeBgm(payload);
  if (entry.type === 'recording' && report.target === 'recordings' && pageHooks.importRecordingPayload(payload)) return true;
  addNote(report, '目标位置不存在，当前分组未导入。');
  return false;
}

function progressMessage(prefix, total) {
  return `${prefix} ${shareState.importProgressCurrent}/${Math.max(1, total)}`;
}

async function importEntry(entry, total, counters) {
  const target = getImportEntryTarget(entry);
  const report = {
    entry, target, mode: getImportEntryMode(entry), imported: 0, skipped: 0, createdCategoryName: '', note: '',
  };
  let categoryId = '';
  if (entry.type === 'sound') {
    if (isShareImportNewCategoryValue(target)) {
      const created = createImportedCategory(getShareImportEntryCategoryBaseName(entry));
      categoryId = created.id;
      report.createdCategoryName = created.name;
    } else {
      categoryId = target;
      if (report.mode === SHARE_IMPORT_MODE_REPLACE && !resetSoundCategoryForImport(target)) {
        addNote(report, '目标分类不存在。');
      }
    }
  }
  for (const item of entryItems(entry)) {
    const label = (item && typeof item.name === 'string' && item.name) || getImportEntryTitle(entry);
    shareState.message = `正在导入 ${counters.processed}/${Math.max(1, total)}：${label}`;
    render();
    await nextUiFrame();
    // A list member that is no record carries nothing to place.
    const usable = item !== null && typeof item === 'object' && !Array.isArray(item);
    if (usable && placeItem(entry, report, categoryId, await prepareShareImportPayload(entry, item))) {
      report.imported += 1;
      counters.imported += 1;
    } else {
      report.skipped += 1;
      counters.skipped += 1;
    }
    counters.processed += 1;
    shareState.importProgressCurrent = counters.processed;
  }
  if (entry.type === 'sound' && report.skipped > 0 && report.imported === 0) {
    addNote(report, '目标分类已满，当前分组未导入。');
  }
  return report;
}

function summaryLine({ processed, imported, skipped }, total) {
  const head = `导入完成，已处理 ${processed}/${Math.max(1, total)} 项，成功导入 ${imported} 项`;
  return skipped > 0 ? `${head}，跳过 ${skipped} 项。` : `${head}。`;
}

function rerenderImportedPage() {
  if (state.route === 'my-sounds') pageHooks.renderMySoundsModule();
  else if (state.route === 'bg-music') pageHooks.renderBgMusicPage();
  else if (state.route === 'my-recorder') pageHooks.renderRecorderPage();
}

export async function applyImportedBundle() {
  if (shareState.importCompleted || shareState.importing) {
    render();
    return;
  }
  const entries = (shareState.importBundle?.entries ?? []).filter(isImportEntrySelected);
  if (entries.length === 0) {
    shareState.message = '请至少选择一个要导入的分组。';
    shareState.importing = false;
    shareState.importCompleted = false;
    shareState.importProgressCurrent = 0;
    shareState.importProgressTotal = 0;
    render();
    return;
  }
  const total = entries.reduce((sum, entry) => sum + entryItems(entry).length, 0);
  shareState.importing = true;
  shareState.importProgressCurrent = 0;
  shareState.importProgressTotal = total;
  shareState.message = progressMessage('准备导入', total);
  render();
  const counters = { processed: 0, imported: 0, skipped: 0 };
  const reports = [];
  try {
    for (const entry of entries) reports.push(await importEntry(entry, total, counters));
  } catch (error) {
    shareState.importing = false;
    shareState.importCompleted = false;
    shareState.message = (error && typeof error.message === 'string' && error.message) || '导入失败，请稍后重试。';
    scheduleAppStoreSave();
    render();
    return;
  }
  if (counters.imported > 0) pageHooks.bumpBackupHint(counters.imported);
  shareState.importing = false;
  shareState.importCompleted = true;
  shareState.importProgressCurrent = counters.processed;
  shareState.message = [summaryLine(counters, total), ...reports.map(formatImportEntryResult)].join('\n');
  scheduleAppStoreSave();
  render();
  rerenderImportedPage();
}
