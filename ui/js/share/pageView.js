// The backup page: head, home view or one of the two flows.
import { dom } from '../shell/dom.js';
import { escapeHtml } from '../shell/escape.js';
import { state } from '../shell/state.js';
import { shareState } from './shareState.js';
import { renderShareExportFlow } from './exportView.js';
import { renderShareImportFlow } from './importView.js';
import { renderShareButton } from './viewParts.js';
import { bindSharePageEvents } from './pageEvents.js';

function renderHead() {
  const busy = shareState.exporting || shareState.importing;
  const back = shareState.mode === 'home' ? '' : renderShareButton('back-home', '返回首页', { disabled: busy });
  return '<div class="share-head"><div class="share-head-text"><div class="share-title">备份与分享</div>'
    + '<div class="share-desc">备份包括音效分类、音效文件、快捷键、颜色设置等信息，以 <code>.pellow</code> 结尾</div>'
    + '<div class="share-highlight">备份您辛苦编辑的音效，分享您的备份音效给朋友吧</div></div>'
    + `${back}</div>`;
}

export function renderShareHome() {
  const edits = Number(state.saveDiyTimes);
  const exportNote = edits > 0 ? `当前 DIY 改动 ${edits} 次，建议立即导出备份。` : '适合在多台机器之间迁移或做阶段备份。';
  return '<div class="share-home">'
    + '<div class="share-home-card"><div class="share-card-title">导入备份/分享音效包</div>'
    + '<div class="share-card-text">读取 <code>.pellow</code> 包中的分类、音效文件、快捷键等参数进行导入。</div>'
    + '<button type="button" class="share-btn share-btn-primary" data-share-mode="import">开始导入</button>'
    + '<div class="share-card-note">支持拖入 <code>.pellow</code> 文件，也可以手动选择。</div></div>'
    + '<div class="share-home-card"><div class="share-card-title">导出备份/分享音效包</div>'
    + '<div class="share-card-text">按分类导出为 <code>.pellow</code> 包，包含音效、快捷键等配置。</div>'
    + '<button type="button" class="share-btn share-btn-primary" data-share-mode="export">开始导出</button>'
    + `<div class="share-card-note">${escapeHtml(exportNote)}</div></div>`
    + '</div>';
}

export function renderSharePage() {
  const container = dom.shareWrap;
  if (!container) return;
  bindSharePageEvents(container);
  let body = renderShareHome();
  if (shareState.mode === 'export') body = renderShareExportFlow();
  else if (shareState.mode === 'import') body = renderShareImportFlow();
  container.innerHTML = `<div class="share-page">${renderHead()}${body}</div>`;
}
