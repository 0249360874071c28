// The left menu of cloud categories and the paged table of cloud sounds.
import { escapeHtml, escapeAttr } from '../shell/escape.js';
import { cloudState, findDownloadByCloudId } from './cloudState.js';
import { downloadButtonState } from './downloadButton.js';
import { formatCloudDurationLabel } from './durations.js';
import { buildCloudUsageMap } from './references.js';
import { getVisibleCloudItems, countCloudCategoryItems, currentCloudPage, CLOUD_PAGE_SIZE } from './visibleItems.js';

export function renderCloudLeftMenu() {
  const buttons = cloudState.categories.map((category) => {
    const active = category.id === cloudState.activeCategory ? ' active' : '';
    return `<button type="button" class="cloud-menu-item${active}" data-cloud-category="${escapeAttr(category.id)}">
      <span class="cloud-menu-icon">${escapeHtml(category.icon)}</span>
      <span class="cloud-menu-title">${escapeHtml(category.title)}</span>
      <span class="cloud-menu-count">${countCloudCategoryItems(category.id)}</span>
    </button>`;
  });
  return `<nav class="cloud-left-menu" data-cloud-left-menu>${buttons.join('')}</nav>`;
}

function isPlayingItem(item) {
  return cloudState.currentId === item.id && cloudState.isPlaying;
}

function actionButton(action, id, label, title = '', extraClass = '', extraAttrs = '') {
  const titleAttr = title ? ` title="${escapeAttr(title)}"` : '';
  return `<button type="button" class="cloud-action-btn${extraClass}" data-cloud-action="${action}" data-cloud-id="${escapeAttr(id)}"${titleAttr}${extraAttrs}>${escapeHtml(label)}</button>`;
}

// A running or failed download keeps its progress or "重试" across redraws.
function downloadButton(item) {
  const look = downloadButtonState(findDownloadByCloudId(item.id));
  const running = look.progress !== null;
  const attrs = `${running ? ` style="--download-progress:${look.progress}%"` : ''}${look.disabled ? ' disabled' : ''}`;
  return actionButton('download', item.id, look.label, '下载', running ? ' downloading' : '', attrs);
}

function rowMarkup(item, position, usageMap) {
  const downloaded = cloudState.downloadedIds.has(item.id);
  const playing = isPlayingItem(item);
  const selected = cloudState.selectedIds.includes(item.id);
  const classes = [playing ? 'playing' : '', selected ? 'selected' : '', downloaded ? '' : 'not-downloaded']
    .filter(Boolean).join(' ');
  const usage = usageMap.get(item.id)?.usageCount ?? 0;
  const chips = (item.tags || []).map((tag) => `<span class="cloud-chip">${escapeHtml(tag)}</span>`).join('');
  const usageChip = usage > 0 ? `<span class="cloud-chip usage">已设置 ${usage} 次</span>` : '';
  const actions = [actionButton('play', item.id, playing ? '暂停' : '试听', '', ' cloud-play-btn')];
  if (downloaded) {
    actions.push(actionButton('set', item.id, '设置', '设置到音效菜单'), actionButton('copy-url', item.id, '复制', '复制'));
    actions.push(actionButton('play', item.id, '已下载', '', ' downloaded'));
  } else {
    actions.push(downloadButton(item));
  }
  return `<tr class="${classes}" data-cloud-row="${escapeAttr(item.id)}">
    <td><input type="checkbox" data-cloud-select="${escapeAttr(item.id)}"${selected ? ' checked' : ''}${downloaded ? '' : ' disabled'}></td>
    <td>${position}</td>
    <td class="cloud-name-cell"><span class="cloud-play-mark">${playing ? '▶' : ''}</span><span class="cloud-name">${escapeHtml(item.name)}</span>${chips}${usageChip}<span class="cloud-duration">${escapeHtml(formatCloudDurationLabel(item))}</span></td>
    <td class="cloud-actions">${actions.join('')}</td>
  </tr>`;
}

function pagerMarkup(page, pages, count) {
  if (pages <= 1) return '';
  return `<div class="cloud-pager">
    <button type="button" data-cloud-action="prev-page"${page <= 1 ? ' disabled' : ''}>上一页</button>
    <span>第 ${page} / ${pages} 页（共 ${count} 条）</span>
    <button type="button" data-cloud-action="next-page"${page >= pages ? ' disabled' : ''}>下一页</button>
  </div>`;
}

export function renderCloudTable() {
  const items = getVisibleCloudItems();
  const { page, pages } = currentCloudPage(items.length);
  const start = (page - 1) * CLOUD_PAGE_SIZE;
  const rows = items.slice(start, start + CLOUD_PAGE_SIZE);
  const downloadedOnPage = rows.filter((item) => cloudState.downloadedIds.has(item.id));
  const allChecked = downloadedOnPage.length > 0 && downloadedOnPage.every((item) => cloudState.selectedIds.includes(item.id));
  const usageMap = buildCloudUsageMap();
  const body = rows.length
    ? rows.map((item, i) => rowMarkup(item, start + i + 1, usageMap)).join('')
    : '<tr class="cloud-empty-row"><td colspan="4">未找到匹配的音效</td></tr>';
  return `<div class="cloud-table-wrap" data-cloud-table>
    <div class="cloud-table-body" data-cloud-table-body>
      <table class="cloud-table">
        <thead><tr>
          <th><input type="checkbox" data-cloud-select-all${allChecked ? ' checked' : ''}${downloadedOnPage.length ? '' : ' disabled'}></th>
          <th>序号</th><th>音效名称</th><th>操作</th>
        </tr></thead>
        <tbody>${body}</tbody>
      </table>
    </div>
    ${pagerMarkup(page, pages, items.length)}
  </div>`;
}
