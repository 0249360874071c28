// The download list page: summary cards, filters, the paged table of
// entries and the preview player in its download form.
import { dom } from '../shell/dom.js';
import { escapeHtml, escapeAttr } from '../shell/escape.js';
import { formatDateTime } from '../shell/timeFormat.js';
import { cloudState, getCloudCategoryTitle, getCloudCurrentItem } from './cloudState.js';
import { formatCloudDurationLabel } from './durations.js';
import { renderCloudPlayer } from './cloudPlayer.js';
import {
  DOWNLOAD_FILTERS, DOWNLOAD_SORTS, targetTitle, isEntrySet, getVisibleDownloadItems,
  getDownloadPagedItems, getDownloadOverview, getCloudTotalImportedCount,
} from './downloadList.js';
import { bindDownloadPageEvents } from './downloadPageEvents.js';
import { categories } from '../store/categories.js';

const firstChar = (text) => Array.from(String(text ?? ''))[0] ?? '';

function headMarkup() {
  const empty = cloudState.downloads.length === 0;
  return `<div class="download-head">
    <div><h2 class="download-title">下载音效</h2>
      <div class="download-desc">从云端音效页加入的音效都在这里，可试听并设置到本地分类。</div></div>
    <div class="download-head-actions">
      <button type="button" data-download-action="open-cloud">继续浏览云端</button>
      <button type="button" data-download-action="clear"${empty ? ' disabled' : ''}>清空列表</button>
    </div>
  </div>`;
}

function resultCards(total) {
  const first = cloudState.downloads[0];
  const name = first ? escapeHtml(first.name) : '暂无下载记录';
  const when = first ? `最近下载于 ${escapeHtml(formatDateTime(first.downloadedAt))}` : '在云端音效页点“加入下载”即可同步到这里。';
  return `<div class="download-cards">
    <div class="download-card"><div class="download-card-value" data-download-result-count>${total}</div><div class="download-card-label">下载结果</div></div>
    <div class="download-card"><div class="download-card-value">${getCloudTotalImportedCount()}</div><div class="download-card-label">导入次数</div></div>
    <div class="download-card wide"><div class="download-card-value">${name}</div><div class="download-card-label">${when}</div></div>
  </div>`;
}

function card(title, lines, active = false) {
  return `<div class="download-strip-card${active ? ' active' : ''}"><div class="download-strip-title">${title}</div>${lines.map((line) => `<div class="download-strip-line">${line}</div>`).join('')}</div>`;
}

function previewCard() {
  const current = getCloudCurrentItem();
  if (!current) {
    return card('试听状态', ['未选择下载音效', '点击“试听”后在底部播放器中播放。', '支持右键设置 / 移除', '支持目标分类切换']);
  }
  const last = current.lastImportCategory ? escapeHtml(targetTitle(current.lastImportCategory)) : '无';
  const mode = cloudState.isPlaying ? '正在试听' : '等待播放';
  return card('试听状态', [
    escapeHtml(current.name),
    `${escapeHtml(formatCloudDurationLabel(current))} · ${mode} · 最近设置 ${last}`,
    '支持右键设置 / 移除',
    '支持目标分类切换',
  ], true);
}

function summaryStrip() {
  const overview = getDownloadOverview();
  const latest = overview.latestItem;
  const queue = card('下载队列', [
    String(overview.total),
    `待设置 ${overview.pendingCount} 条，已设置 ${overview.importedCount} 条。`,
    `主目标分类 ${escapeHtml(overview.primaryTarget)}`,
    '与我的音效实时联动',
  ]);
  const recent = card('最近下载', latest ? [
    escapeHtml(latest.name),
    `${escapeHtml(formatDateTime(latest.downloadedAt))} · 来自 ${escapeHtml(getCloudCategoryTitle(latest.categoryId))}`,
    isEntrySet(latest) ? `已设置 ${Number(latest.importedCount) || 0} 次` : '等待设置到本地',
    `目标 ${escapeHtml(targetTitle(latest.targetCategory || 'diy'))}`,
  ] : ['暂无记录', '当前还没有从云端音效页加入过下载内容。', '等待设置到本地', '默认目标 DIY']);
  return `<div class="download-strip">${queue}${recent}${previewCard()}</div>`;
}

function choiceButtons(kind, choices, current) {
  return choices.map(([value, label]) => `<button type="button" class="download-choice${value === current ? ' active' : ''}" data-download-${kind}="${value}">${label}</button>`).join('');
}

function filterBar() {
  return `<div class="download-filters">
    <span class="download-filter-label">状态</span>${choiceButtons('filter', DOWNLOAD_FILTERS, cloudState.downloadFilter)}
    <span class="download-filter-label">排序</span>${choiceButtons('sort', DOWNLOAD_SORTS, cloudState.downloadSort)}
  </div>`;
}

function categoryOptions(selected) {
  return categories.map((category) => `<option value="${escapeAttr(category.id)}"${category.id === selected ? ' selected' : ''}>${escapeHtml(category.name)}</option>`).join('');
}

function rowMarkup(entry, plain) {
  const id = escapeAttr(entry.id);
  const set = isEntrySet(entry);
  const count = Number(entry.importedCount) || 0;
  const playing = cloudState.currentId === entry.id && cloudState.isPlaying;
  const target = targetTitle(entry.targetCategory || 'diy');
  const chips = (entry.tags || []).map((tag) => `<span class="cloud-chip">${escapeHtml(tag)}</span>`).join('');
  const topLine = plain ? '' : `<div class="download-row-top"><span class="download-row-icon">${escapeHtml(firstChar(target))}</span><span class="download-badge">${set ? '已设置' : '待设置'}</span></div>`;
  const extraChips = plain ? '' : `<span class="cloud-chip accent">${set ? '已设置' : '待设置'}</span><span class="cloud-chip">目标: ${escapeHtml(target)}</span>`;
  const bar = plain ? '' : `<div class="download-import-bar"><span style="width:${Math.min(100, count * 28)}%"></span></div>`;
  const last = entry.lastImportCategory ? `最近设置到 ${escapeHtml(targetTitle(entry.lastImportCategory))}` : '尚未设置到本地';
  return `<tr class="download-row${cloudState.currentId === entry.id ? ' active' : ''}" data-download-row="${id}">
    <td class="download-name-cell">${topLine}
      <div class="download-name">${escapeHtml(entry.name)}</div>
      <div class="download-time">${escapeHtml(formatDateTime(entry.downloadedAt))}</div>
      <span class="cloud-chip">${set ? '已设置到本地' : '待设置'}</span>
      <span class="download-source">来源 ${escapeHtml(getCloudCategoryTitle(entry.categoryId))}</span></td>
    <td class="download-info-cell">${chips}${extraChips}<div class="download-note">${escapeHtml(entry.note)}</div></td>
    <td class="download-status-cell"><div class="download-count">${count}</div><div>${last}</div>${bar}</td>
    <td class="download-actions">
      <button type="button" class="download-play-btn${playing ? ' active' : ''}" data-download-action="play" data-download-id="${id}">${playing ? '暂停试听' : '试听'}</button>
      <select data-download-target="${id}">${categoryOptions(entry.targetCategory)}</select>
      <button type="button" data-download-action="import" data-download-id="${id}">设置到</button>
      <button type="button" data-download-action="remove" data-download-id="${id}">移除</button>
      <button type="button" data-download-action="more" data-download-id="${id}">...</button>
    </td>
  </tr>`;
}

// The plain row form when no filter, sort or paging changed the list.
function isPlainList(items) {
  const visible = getVisibleDownloadItems();
  return items.length === visible.length && items.every((entry, i) => entry === visible[i]);
}

function tableMarkup(paged) {
  const plain = isPlainList(paged.items);
  const body = paged.items.length
    ? paged.items.map((entry) => rowMarkup(entry, plain)).join('')
    : '<tr class="download-empty-row"><td colspan="4">下载音效列表为空，先去云端音效页添加内容。</td></tr>';
  return `<div class="download-table-body"><table class="download-table">
    <thead><tr><th>音效名称</th><th>下载信息</th><th>状态</th><th>操作</th></tr></thead>
    <tbody>${body}</tbody></table></div>`;
}

function pagerMarkup(paged) {
  const page = cloudState.downloadPage;
  return `<div class="download-pager">
    <span data-download-pager-text>第 ${page} / ${paged.totalPages} 页，共 ${paged.total} 条</span>
    <button type="button" data-download-action="prev-page"${page <= 1 ? ' disabled' : ''}>上一页</button>
    <button type="button" data-download-action="next-page"${page >= paged.totalPages ? ' disabled' : ''}>下一页</button>
  </div>`;
}

export function renderDownloadSoundsPage() {
  const root = dom.downloadWrap;
  if (!root) return;
  bindDownloadPageEvents(root);
  const paged = getDownloadPagedItems();
  root.innerHTML = `<div class="download-page">
    ${headMarkup()}
    ${resultCards(paged.total)}
    ${summaryStrip()}
    ${filterBar()}
    ${tableMarkup(paged)}
    ${pagerMarkup(paged)}
    ${renderCloudPlayer('download')}
  </div>`;
}
