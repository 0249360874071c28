// "批量设置音效": puts downloaded cloud sounds into a sound category or the
// music playlist, for the selection or one target.
import { dom } from '../shell/dom.js';
import { state } from '../shell/state.js';
import { escapeHtml, escapeAttr } from '../shell/escape.js';
import { pageHooks, scheduleAppStoreSave } from '../shell/pageHooks.js';
import { resolveCloudOriginUrl } from '../store/cloudReferences.js';
import { createBgmTrack } from '../bgm/trackRecord.js';
import { insertImportedBgmTrack } from '../bgm/playlist.js';
import { cloudState, getCloudItemById, findDownloadByCloudId } from './cloudState.js';
import { getCloudSetModalContext, resolveCloudSelectionSourceId } from './setContext.js';
import { importCloudPayloadToCategory } from './categoryImport.js';
import { setCloudStatus, quoted } from './cloudStatus.js';
import { targetTitle } from './downloadList.js';
import { categories } from '../store/categories.js';

const MANAGE_OVERLAY = 'data-cloud-manage-overlay';

function categoryOptions(selected) {
  const options = categories.map((category) => [category.id, category.name]);
  options.push(['bgm', '背景音乐']);
  return options.map(([id, name]) => `<option value="${escapeAttr(id)}"${id === selected ? ' selected' : ''}>${escapeHtml(name)}</option>`).join('');
}

function usagePanel(context, withSelection) {
  const usage = context.usageInfo;
  const chip = usage.usageCount > 0 ? `已设置 ${usage.usageCount} 次` : '未设置';
  const note = withSelection ? `<div class="set-usage-note">当前展示的是“${escapeHtml(context.displayName)}”的关联详情。</div>` : '';
  const lines = usage.details.length
    ? usage.details.map((detail) => `<div class="set-usage-line"><span>${escapeHtml(detail.targetLabel)}</span><span>${escapeHtml(detail.itemName)}</span></div>`).join('')
    : '<div class="set-usage-empty">当前还没有设置到音效分类或背景音乐。</div>';
  return `<div class="set-usage"><div class="set-usage-head">当前关联详情<span class="cloud-chip">${chip}</span></div>${note}${lines}</div>`;
}

export function renderSetModal() {
  if (!cloudState.showSetModal) return '';
  const context = getCloudSetModalContext(cloudState.setModalTargetId);
  const count = cloudState.selectedIds.length;
  const hint = count > 0 ? `将选中的 ${count} 个音效设置到：` : `将 ${escapeHtml(quoted(context.displayName))} 设置到：`;
  return `<div class="cloud-modal-overlay" data-cloud-modal-overlay data-cloud-set-overlay>
    <div class="cloud-modal set-modal" role="dialog" aria-modal="true">
      <div class="cloud-modal-head"><span>批量设置音效</span><button type="button" data-cloud-action="set-close">×</button></div>
      <div class="set-hint">${hint}</div>
      <select class="set-category" data-cloud-set-category>${categoryOptions(context.currentCategory)}</select>
      ${usagePanel(context, count > 0)}
      <div class="cloud-modal-actions">
        <button type="button" data-cloud-action="set-close">取消</button>
        <button type="button" class="primary" data-cloud-action="set-confirm">确定</button>
      </div>
    </div>
  </div>`;
}

// Every overlay but the management modal's is replaced, so the set modal
// opens above an open management modal.
export function syncCloudSetModal() {
  const page = dom.cloudWrap?.querySelector?.('.cloud-page');
  if (!page) return;
  for (const overlay of page.querySelectorAll('[data-cloud-modal-overlay]')) {
    if (!overlay.hasAttribute(MANAGE_OVERLAY)) overlay.remove();
  }
  if (cloudState.showSetModal) page.insertAdjacentHTML('beforeend', renderSetModal());
}

export function openSetModal(cloudId) {
  cloudState.showSetModal = true;
  cloudState.setModalTargetId = cloudId || null;
  syncCloudSetModal();
}

export function closeSetModal() {
  cloudState.showSetModal = false;
  cloudState.setModalTargetId = null;
  syncCloudSetModal();
}

function remoteOrigin(payload) {
  return resolveCloudOriginUrl(payload) || payload.originAudioUrl || payload.audioUrl || '';
}

function appendTrack(cloudId, payload) {
  const duration = Number(payload.duration) || 0;
  insertImportedBgmTrack(createBgmTrack(payload.name, {
    src: payload.src || `cloud://${cloudId}`,
    audioUrl: payload.audioUrl,
    originAudioUrl: remoteOrigin(payload),
    mediaPath: payload.mediaPath || '',
    filePath: payload.filePath || '',
    sourceLabel: payload.sourceLabel || '云端音效',
    sourceFileName: payload.sourceFileName || '',
    duration,
    rangeMax: duration,
  }));
  return true;
}

function libraryPayload(item) {
  return { id: item.id, sourceCloudId: item.id, name: item.name, audioUrl: item.audioUrl, duration: item.duration };
}

// Sets one cloud id; answers whether it was placed.
function setOne(cloudId, categoryId) {
  const item = getCloudItemById(cloudId);
  const entry = findDownloadByCloudId(cloudId);
  if (item) item.targetCategory = categoryId;
  if (entry) entry.targetCategory = categoryId;
  const downloaded = cloudState.downloadedIds.has(cloudId) || entry?.downloadStatus === 'completed';
  const payload = entry ?? (item ? libraryPayload(item) : null);
  if (!downloaded || !payload) return false;
  const placed = categoryId === 'bgm' ? appendTrack(cloudId, payload) : importCloudPayloadToCategory(payload, categoryId);
  if (placed && entry) {
    entry.importedCount = (Number(entry.importedCount) || 0) + 1;
    entry.lastImportCategory = categoryId;
  }
  return placed;
}

function summary(categoryId, succeeded, failed) {
  if (failed === 0) {
    return categoryId === 'bgm'
      ? `已将 ${succeeded} 个音效添加到背景音乐。`
      : `已将 ${succeeded} 个音效设置到 ${targetTitle(categoryId)}。`;
  }
  if (succeeded > 0) return `成功设置 ${succeeded} 个，失败 ${failed} 个（未下载或分类已满）。`;
  return '设置失败，请确保音效已下载且目标分类未满。';
}

function redrawAfterSet(categoryId) {
  if (categoryId === 'bgm' && state.route === 'bg-music') pageHooks.renderBgMusicPage();
  if (categoryId !== 'bgm' && state.route === 'my-sounds') pageHooks.renderMySoundsModule();
}

// "确定": answers { succeeded, failed }.
export function confirmSetModal(categoryValue, { onRedraw = () => {} } = {}) {
  const categoryId = categoryValue || 'diy';
  const chosen = cloudState.selectedIds.length ? cloudState.selectedIds : [cloudState.setModalTargetId];
  const ids = [...new Set(chosen.map(resolveCloudSelectionSourceId).filter(Boolean))];
  let succeeded = 0;
  for (const id of ids) if (setOne(id, categoryId)) succeeded += 1;
  const failed = ids.length - succeeded;
  scheduleAppStoreSave();
  setCloudStatus(summary(categoryId, succeeded, failed));
  redrawAfterSet(categoryId);
  cloudState.showSetModal = false;
  cloudState.setModalTargetId = null;
  cloudState.selectedIds = [];
  onRedraw();
  return { succeeded, failed };
}
