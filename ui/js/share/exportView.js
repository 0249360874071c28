// The three steps of the export flow.
import { hasNativeInvoke } from '../shell/bridge.js';
import { escapeHtml, escapeAttr } from '../shell/escape.js';
import { shareState } from './shareState.js';
import { getShareTargets, getShareSelectedTargets, syncShareExportSelections } from './shareTargets.js';
import { getShareExportFileName, getShareExportPath } from './exportNames.js';
import {
  renderShareSteps, renderShareConfirmStep, renderShareCard, renderShareButton, renderShortcutRadios, renderShareActions, renderShareBanner,
} from './viewParts.js';

export const EXPORT_STEP_LABELS = Object.freeze(['选择分类', '选择位置', '确认导出']);

function selectedTitles() {
  const titles = getShareSelectedTargets().map((target) => target.title);
  return titles.length ? titles.join('、') : '未选择内容';
}

function banner() {
  return renderShareBanner(shareState.exportResult, shareState.exportResultType);
}

function renderChooseStep() {
  const selections = syncShareExportSelections();
  const rows = getShareTargets().map((target) => {
    const checked = selections[target.id] === true;
    return `<label class="share-target-row${checked ? ' active' : ''}">`
      + `<input type="checkbox" data-share-export="${escapeAttr(target.id)}"${checked ? ' checked' : ''}>`
      + `<span>${escapeHtml(target.title)}</span></label>`;
  });
  const anySelected = getShareSelectedTargets().length > 0;
  return renderShareCard('选择导出内容', `<div class="share-target-list">${rows.join('')}</div>`)
    + renderShareCard('导出选项', renderShortcutRadios('share-shortcuts', shareState.includeShortcuts !== false, '导出快捷键', '不导出快捷键'))
    + renderShareActions([renderShareButton('next-step', '下一步', { primary: true, disabled: !anySelected })]);
}

function renderPlaceStep() {
  const native = hasNativeInvoke();
  const directory = shareState.exportDirectory.trim();
  const folderText = directory || (native ? '未选择目录' : '当前环境不支持目录选择');
  const chooser = renderShareButton('choose-export-directory', directory ? '重新选择目录' : '选择导出目录', { disabled: !native });
  return renderShareCard('选择导出位置', `<div class="share-folder-row">${chooser}`
      + `<span class="share-folder-text">${escapeHtml(folderText)}</span></div>${banner()}`)
    + renderShareCard('即将导出', `<div class="share-line">${escapeHtml(selectedTitles())}</div>`
      + `<div class="share-line">导出文件：${escapeHtml(getShareExportFileName())}</div>`)
    + renderShareActions([
      renderShareButton('prev-step', '上一步'),
      renderShareButton('next-step', '下一步', { primary: true, disabled: native && !directory }),
    ]);
}

function confirmLabel() {
  if (shareState.exporting) return `导出中 ${shareState.exportProgressCurrent}/${Math.max(1, shareState.exportProgressTotal)}`;
  return shareState.exportCompleted ? '导出完成' : '确认导出';
}

function renderConfirmStep() {
  const lines = [
    `文件名：${getShareExportFileName()}`,
    `导出目录：${shareState.exportDirectory.trim() || '浏览器默认下载目录'}`,
    `最终路径：${getShareExportPath()}`,
    `导出内容：${selectedTitles()}`,
    `快捷键：${shareState.includeShortcuts !== false ? '一起导出' : '不导出'}`,
  ];
  return renderShareConfirmStep({
    title: '确认导出',
    lines,
    feedback: banner(),
    action: 'confirm-export',
    label: confirmLabel(),
    running: shareState.exporting,
    done: shareState.exportCompleted,
  });
}

export function renderShareExportFlow() {
  const body = [renderChooseStep, renderPlaceStep, renderConfirmStep][shareState.step] ?? renderChooseStep;
  return renderShareSteps(EXPORT_STEP_LABELS, shareState.step) + body();
}
