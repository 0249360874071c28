// Markup of the management modal "管理下载音效".
import { escapeHtml, escapeAttr } from '../shell/escape.js';
import { cloudState } from './cloudState.js';
import { buildManageRows, manageRowsPage } from './manageRows.js';

function rowMarkup(row) {
  const id = escapeAttr(row.id);
  const checked = cloudState.selectedIds.includes(row.id) ? ' checked' : '';
  const status = row.importedCount > 0 ? `已设置 ${row.importedCount} 次` : '未设置';
  return `<tr data-cloud-manage-row="${id}">
    <td><input type="checkbox" data-cloud-manage-select="${id}"${checked}></td>
    <td class="manage-name">${escapeHtml(row.name)}</td>
    <td class="manage-status">${status}</td>
    <td class="manage-actions">
      <button type="button" data-cloud-action="manage-play" data-cloud-id="${id}">试听</button>
      <button type="button" data-cloud-action="manage-set" data-cloud-id="${id}">设置</button>
      <button type="button" data-cloud-action="manage-delete" data-cloud-id="${id}">删除</button>
    </td>
  </tr>`;
}

function pagerMarkup(page, pages) {
  if (pages <= 1) return '';
  return `<button type="button" data-cloud-action="manage-prev"${page <= 1 ? ' disabled' : ''}>上一页</button>
    <span>第 ${page} / ${pages} 页</span>
    <button type="button" data-cloud-action="manage-next"${page >= pages ? ' disabled' : ''}>下一页</button>`;
}

export function renderManageModal() {
  if (!cloudState.showManageModal) return '';
  const all = buildManageRows();
  const { rows, page, pages, total } = manageRowsPage(all);
  const pageSelected = rows.length > 0 && rows.every((row) => cloudState.selectedIds.includes(row.id));
  const selected = cloudState.selectedIds.length;
  const body = rows.length ? rows.map(rowMarkup).join('') : '<tr class="manage-empty-row"><td colspan="4">暂无下载音效</td></tr>';
  return `<div class="cloud-modal-overlay" data-cloud-modal-overlay data-cloud-manage-overlay>
    <div class="cloud-modal manage-modal" role="dialog" aria-modal="true">
      <div class="cloud-modal-head"><span>管理下载音效 (共 ${total} 个)</span><button type="button" data-cloud-action="close-manage">✕</button></div>
      <div class="manage-toolbar">
        <button type="button" data-cloud-action="manage-select-page"${rows.length ? '' : ' disabled'}>${pageSelected ? '取消全选' : '全选当前页'}</button>
        <button type="button" data-cloud-action="manage-delete-selected"${selected ? '' : ' disabled'}>删除选中 (${selected})</button>
        ${pagerMarkup(page, pages)}
      </div>
      <div class="manage-table-body"><table class="manage-table">
        <thead><tr><th></th><th>名称</th><th>状态</th><th>操作</th></tr></thead>
        <tbody>${body}</tbody>
      </table></div>
    </div>
  </div>`;
}
