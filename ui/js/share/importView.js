// The three steps of the import flow. Everything from the bundle (titles,
// ids, file name, messages) is hostile text and goes through the escapers.
import { escapeHtml, escapeAttr } from '../shell/escape.js';
import { SHARE_IMPORT_MODE_REPLACE } from '../shell/constants.js';
import { shareState } from './shareState.js';
import {
  entryKey,
  getImportEntryTarget,
  getImportEntryMode,
  getImportEntrySummaryText,
  getImportEntryTitle,
  getImportEntryItemCount,
  getShareTargetOptions,
  isImportEntrySelected,
  isShareImportNewCategoryValue,
} from './importMapping.js';
import {
  renderShareSteps, renderShareConfirmStep, renderShareCard, renderShareButton, renderShortcutRadios, renderShareActions,
} from './viewParts.js';

export const IMPORT_STEP_LABELS = Object.freeze(['选择文件', '导入分类', '确认导入']);

const loadedEntries = () => shareState.importBundle?.entries ?? [];

function message() {
  return shareState.message ? `<div class="share-message">${escapeHtml(shareState.message)}</div>` : '';
}

function renderFileStep() {
  const zoneText = shareState.importFileName && shareState.importBundle ? shareState.importFileName : '拖入 .pellow 包到这里';
  const zone = `<div class="share-drop-zone${shareState.dragOver ? ' drag-over' : ''}">`
    + `<div class="share-drop-name">${escapeHtml(zoneText)}</div>`
    + '<div class="share-drop-hint">或点击按钮选择本地备份/分享包</div>'
    + `${renderShareButton('choose-import-file', '选择文件')}</div>`;
  return renderShareCard('选择 <code>.pellow</code> 文件', zone)
    + renderShareCard('导入选项', renderShortcutRadios('import-shortcuts', shareState.includeShortcuts !== false, '导入快捷键', '不导入快捷键')
      + message())
    + renderShareActions([renderShareButton('next-step', '下一步', { primary: true, disabled: !shareState.importBundle })]);
}

function renderSelect(attribute, key, options, selected, disabled = false) {
  const items = options.map(({ value, label }) => `<option value="${escapeAttr(value)}"${value === selected ? ' selected' : ''}>`
    + `${escapeHtml(label)}</option>`);
  return `<select ${attribute}="${escapeAttr(key)}"${disabled ? ' disabled' : ''}>${items.join('')}</select>`;
}

function modeNote(target, mode) {
  if (isShareImportNewCategoryValue(target)) return '将创建全新分类，不会影响现有分类。';
  return mode === SHARE_IMPORT_MODE_REPLACE ? '会先清空目标分类，再导入当前分组。' : '会先占用空位；目标分类满后超出部分会跳过。';
}

function renderEntryRow(entry) {
  const key = entryKey(entry);
  const selected = isImportEntrySelected(entry);
  const target = getImportEntryTarget(entry);
  let controls = renderSelect('data-share-import-target', key, getShareTargetOptions(entry.type, entry), target);
  if (entry.type === 'sound') {
    const mode = getImportEntryMode(entry);
    controls += renderSelect('data-share-import-mode', key, [
      { value: 'append', label: '追加到目标分类' },
      { value: 'replace', label: '覆盖目标分类' },
    ], mode, isShareImportNewCategoryValue(target));
    controls += `<div class="share-note">${escapeHtml(modeNote(target, mode))}</div>`;
  }
  return `<div class="share-import-row${selected ? ' active' : ''}">`
    + `<label class="share-import-check"><input type="checkbox" data-share-import-select="${escapeAttr(key)}"${selected ? ' checked' : ''}>`
    + `<span>${escapeHtml(getImportEntryTitle(entry))}</span></label>`
    + `<span class="share-import-count">${escapeHtml(`${getImportEntryItemCount(entry)} 项`)}</span>`
    + `<div class="share-import-controls">${controls}</div></div>`;
}

function renderMappingStep() {
  const entries = loadedEntries();
  const anySelected = entries.some(isImportEntrySelected);
  return renderShareCard('选择导入分类', `<div class="share-import-list">${entries.map(renderEntryRow).join('')}</div>`)
    + renderShareActions([
      renderShareButton('prev-step', '上一步'),
      renderShareButton('next-step', '下一步', { primary: true, disabled: !anySelected }),
    ]);
}

function confirmLabel() {
  if (shareState.importing) return `导入中 ${shareState.importProgressCurrent}/${Math.max(1, shareState.importProgressTotal)}`;
  return shareState.importCompleted ? '导入完成' : '确认导入';
}

function renderConfirmStep() {
  const summaries = loadedEntries().filter(isImportEntrySelected).map(getImportEntrySummaryText);
  const lines = [
    `文件：${shareState.importFileName || '--'}`,
    `导入快捷键：${shareState.includeShortcuts !== false ? '是' : '否'}`,
    `导入内容：${summaries.length ? summaries.join('\n') : '未选择内容'}`,
  ];
  return renderShareConfirmStep({
    title: '确认导入',
    lines,
    feedback: message(),
    action: 'confirm-import',
    label: confirmLabel(),
    running: shareState.importing,
    done: shareState.importCompleted,
  });
}

export function renderShareImportFlow() {
  const body = [renderFileStep, renderMappingStep, renderConfirmStep][shareState.step] ?? renderFileStep;
  return renderShareSteps(IMPORT_STEP_LABELS, shareState.step) + body();
}
