// Where each bundle entry goes (an existing category, a new category, the
// playlist, the recorder history), in which mode, and the labels for it.
import {
  SHARE_IMPORT_NEW_CATEGORY_PREFIX,
  SHARE_IMPORT_MODE_APPEND,
  SHARE_IMPORT_MODE_REPLACE,
} from '../shell/constants.js';
import { getCategoryTitle } from '../shell/categoryTitle.js';
import { categories } from '../store/categories.js';
import { shareState } from './shareState.js';

const CATEGORY_NAME_LIMIT = 10;

const entryKey = (entry) => String(entry?.id ?? '');
const ownValue = (map, key) => (map && Object.hasOwn(map, key) ? map[key] : undefined);

export function collapseSpaces(value) {
  return String(value ?? '').trim().replace(/\s+/g, ' ');
}

export function getShareImportNewCategoryValue(entry) {
  const id = typeof entry?.id === 'string' || typeof entry?.id === 'number' ? String(entry.id) : '';
  const title = typeof entry?.title === 'string' ? entry.title : '';
  return `${SHARE_IMPORT_NEW_CATEGORY_PREFIX}${id || title || 'entry'}`;
}

export function isShareImportNewCategoryValue(value) {
  return typeof value === 'string' && value.startsWith(SHARE_IMPORT_NEW_CATEGORY_PREFIX);
}

export function getShareImportEntryCategoryBaseName(entry) {
  return (collapseSpaces(entry?.title) || '导入分类').slice(0, CATEGORY_NAME_LIMIT);
}

export function getShareImportModeLabel(mode) {
  return mode === SHARE_IMPORT_MODE_REPLACE ? '覆盖' : '追加';
}

const categoryExists = (id) => categories.some((category) => category.id === id);

export function getImportEntryTarget(entry) {
  const mapped = ownValue(shareState.importMappings, entryKey(entry));
  if (typeof mapped === 'string' && mapped) return mapped;
  if (entry?.type === 'sound') {
    return categoryExists(entry.id) ? entry.id : getShareImportNewCategoryValue(entry);
  }
  return entry?.type === 'bgm' ? 'bgm' : 'recordings';
}

export function getImportEntryMode(entry) {
  if (entry?.type !== 'sound') return '';
  return ownValue(shareState.importModes, entryKey(entry)) === SHARE_IMPORT_MODE_REPLACE
    ? SHARE_IMPORT_MODE_REPLACE
    : SHARE_IMPORT_MODE_APPEND;
}

export function getImportEntryModeLabel(entry) {
  return getShareImportModeLabel(getImportEntryMode(entry));
}

export function getShareTargetOptions(type, entry) {
  if (type === 'sound') {
    return [
      { value: getShareImportNewCategoryValue(entry), label: `新建分类（${getShareImportEntryCategoryBaseName(entry)}）` },
      ...categories.map((category) => ({ value: category.id, label: category.name })),
    ];
  }
  if (type === 'bgm') return [{ value: 'bgm', label: '背景音乐' }];
  return [{ value: 'recordings', label: '录音机历史' }];
}

// options.createdCategoryName: the name a run gave the new category.
export function getImportEntryTargetLabel(entry, target = getImportEntryTarget(entry), options = {}) {
  if (isShareImportNewCategoryValue(target)) {
    return `新建分类（${options.createdCategoryName || getShareImportEntryCategoryBaseName(entry)}）`;
  }
  if (entry?.type === 'sound') return String(getCategoryTitle(target) ?? '');
  if (target === 'bgm') return '背景音乐';
  return '录音机历史';
}

export function getImportEntryTitle(entry) {
  return typeof entry?.title === 'string' && entry.title ? entry.title : '未命名分组';
}

function modeSuffix(entry, target, mode) {
  if (entry?.type !== 'sound' || isShareImportNewCategoryValue(target)) return '';
  return `（${getShareImportModeLabel(mode)}）`;
}

export function getImportEntrySummaryText(entry) {
  const target = getImportEntryTarget(entry);
  return `${getImportEntryTitle(entry)} -> ${getImportEntryTargetLabel(entry, target)}${modeSuffix(entry, target, getImportEntryMode(entry))}`;
}

export function formatImportEntryResult(report) {
  const { entry, target, mode, imported, skipped, note } = report;
  const label = getImportEntryTargetLabel(entry, target, { createdCategoryName: report.createdCategoryName });
  const counts = skipped > 0 ? `成功 ${imported} 项，跳过 ${skipped} 项` : `成功 ${imported} 项`;
  const head = `${getImportEntryTitle(entry)} -> ${label}${modeSuffix(entry, target, mode)}`;
  return `${head}：${counts}${note ? `，${note}` : ''}`;
}

export function isImportEntrySelected(entry) {
  return ownValue(shareState.importSelections, entryKey(entry)) !== false;
}

export function getImportEntryItemCount(entry) {
  const count = Number(entry?.count);
  if (Number.isFinite(count) && entry?.count !== undefined && entry?.count !== null) return count;
  return Array.isArray(entry?.items) ? entry.items.length : 0;
}

export function loadedBundleMessage() {
  const bundle = shareState.importBundle;
  if (!bundle) return '';
  const name = shareState.importFileName || '.pellow 文件';
  return `已载入 ${name}，共 ${bundle.entries.length} 个分组。`;
}

export function resetShareImportFeedback() {
  shareState.importing = false;
  shareState.importCompleted = false;
  shareState.importProgressCurrent = 0;
  shareState.importProgressTotal = 0;
  shareState.message = loadedBundleMessage();
}

export { entryKey };
