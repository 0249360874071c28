// The import run: every selected entry, item by item, into its target, with
// a report per entry and a summary at the end. A run works on the bundle,
// choices and attachments it started with; a category it replaces is built
// aside and swapped in only when the whole run has succeeded, so a failure
// part-way leaves it as it was.
import { MAX_PER_CATEGORY, SHARE_IMPORT_MODE_REPLACE } from '../shell/constants.js';
import { pageHooks, scheduleAppStoreSave } from '../shell/pageHooks.js';
import { importRecordingPayload } from '../recorder/recordingImport.js';
import { state } from '../shell/state.js';
import { categories } from '../store/categories.js';
import { getCategoryList } from '../store/library.js';
import { insertSoundPayloadIntoList, buildReplacementSlotList } from '../store/slotInsert.js';
import { persistableAudioAddress } from '../store/addresses.js';
import { createBgmTrack } from '../bgm/trackRecord.js';
import { insertImportedBgmTrack } from '../bgm/playlist.js';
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
import { prepareShareImportPayload, SkippedImportItem } from './importPayload.js';
import { bumpBackupHint } from '../board/backupHint.js';
import { createProgressPainter } from './progressPainter.js';
import { userFacingText } from '../shell/userMessages.js';

const render = () => pageHooks.renderSharePage();
const entryItems = (entry) => (Array.isArray(entry.items) ? entry.items : []);
const categoryExists = (id) => categories.some((category) => category.id === id);

function addNote(report, note) {
  if (!report.note) report.note = note;
}

function placeBgm(run, payload) {
  const { index: _ignored, ...fields } = payload;
  const sourceFileName = run.fileName || (typeof payload.sourceFileName === 'string' ? payload.sourceFileName : '');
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

// The list the run places a category's items into: its replacement when the
// run replaces it, else the category's own.
function placementList(run, categoryId) {
  if (!categoryId || !categoryExists(categoryId)) return null;
  return run.replacements.get(categoryId) ?? getCategoryList(categoryId);
}

// Answers whether the item was placed; notes why when it was not.
function placeItem(run, entry, report, categoryId, payload) {
  const list = entry.type === 'sound' ? placementList(run, categoryId) : null;
  if (list) {
    if (insertSoundPayloadIntoList(list, payload)) return true;
    addNote(report, report.mode === SHARE_IMPORT_MODE_REPLACE
      ? `目标分类最多容纳 ${MAX_PER_CATEGORY} 项，超出部分未导入。`
      : '目标分类已满，超出部分未导入。');
    return false;
  }
  if (entry.type === 'bgm' && report.target === 'bgm') return placeBgm(run, payload);
  if (entry.type === 'recording' && report.target === 'recordings' && importRecordingPayload(payload)) return true;
  addNote(report, '目标位置不存在，当前分组未导入。');
  return false;
}

function progressMessage(prefix, total) {
  return `${prefix} ${shareState.importProgressCurrent}/${Math.max(1, total)}`;
}

// Places one item; answers whether it was placed, noting why when it was not.
async function importItem(run, entry, report, categoryId, item) {
  // A list member that is no record carries nothing to place.
  if (item === null || typeof item !== 'object' || Array.isArray(item)) return false;
  let payload;
  try {
    payload = await prepareShareImportPayload(entry, item, run);
  } catch (error) {
    if (!(error instanceof SkippedImportItem)) throw error;
    addNote(report, error.message);
    return false;
  }
  return placeItem(run, entry, report, categoryId, payload);
}

async function importEntry(run, { entry, target, mode }, total, counters) {
  const report = {
    entry, target, mode, imported: 0, skipped: 0, createdCategoryName: '', note: '',
  };
  let categoryId = '';
  if (entry.type === 'sound') {
    if (isShareImportNewCategoryValue(target)) {
      const created = createImportedCategory(getShareImportEntryCategoryBaseName(entry));
      categoryId = created.id;
      report.createdCategoryName = created.name;
    } else {
      categoryId = target;
      if (report.mode === SHARE_IMPORT_MODE_REPLACE) {
        const replacement = buildReplacementSlotList(target);
        if (replacement) run.replacements.set(target, replacement);
        else addNote(report, '目标分类不存在。');
      }
    }
  }
  for (const item of entryItems(entry)) {
    const label = (item && typeof item.name === 'string' && item.name) || getImportEntryTitle(entry);
    shareState.message = `正在导入 ${counters.processed}/${Math.max(1, total)}：${label}`;
    await run.paintProgress();
    if (await importItem(run, entry, report, categoryId, item)) {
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

// Puts every replacement built by a successful run in place of its category's
// slots (the same list object, which the board holds).
function swapInReplacements(run) {
  for (const [categoryId, replacement] of run.replacements) {
    const list = getCategoryList(categoryId);
    if (list) list.splice(0, list.length, ...replacement);
  }
}

export async function applyImportedBundle() {
  if (shareState.importCompleted || shareState.importing) {
    render();
    return;
  }
  const entries = (shareState.importBundle?.entries ?? []).filter(isImportEntrySelected);
  const run = {
    fileName: shareState.importFileName,
    attachments: shareState.importAttachments,
    includeShortcuts: shareState.includeShortcuts,
    replacements: new Map(),
    paintProgress: createProgressPainter(render),
  };
  const plan = entries.map((entry) => ({ entry, target: getImportEntryTarget(entry), mode: getImportEntryMode(entry) }));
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
    for (const step of plan) reports.push(await importEntry(run, step, total, counters));
  } catch (error) {
    shareState.importing = false;
    shareState.importCompleted = false;
    shareState.message = userFacingText(error, '导入失败，请稍后重试。');
    scheduleAppStoreSave();
    render();
    return;
  }
  swapInReplacements(run);
  if (counters.imported > 0) bumpBackupHint(counters.imported);
  shareState.importing = false;
  shareState.importCompleted = true;
  shareState.importProgressCurrent = counters.processed;
  shareState.message = [summaryLine(counters, total), ...reports.map(formatImportEntryResult)].join('\n');
  scheduleAppStoreSave();
  render();
  rerenderImportedPage();
}
