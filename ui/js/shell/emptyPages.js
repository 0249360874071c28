// What a page shows before its own module draws it: its frame and an empty
// state, never an error. (Function declarations: the hook table refers to
// them while the modules are still being linked.)
import { dom } from './dom.js';
import { escapeHtml } from './escape.js';
import { renderControls, renderMenuState } from './controls.js';

function fillEmpty(container, title, text) {
  if (!container || container.childElementCount > 0) return;
  container.innerHTML = `<div class="page-empty-state"><div class="page-empty-title">${escapeHtml(title)}</div>`
    + `<div class="page-empty-text">${escapeHtml(text)}</div></div>`;
}

export function renderEmptySoundsPage() {
  renderControls();
  renderMenuState();
  fillEmpty(dom.soundsGrid, '我的音效', '暂无音效');
}

export function renderEmptyCloudPage() {
  fillEmpty(dom.cloudWrap, '云端音效', '暂无云端音效');
}

export function renderEmptyDownloadPage() {
  fillEmpty(dom.downloadWrap, '下载音效', '暂无下载记录');
}

export function renderEmptyBgmPage() {
  if (dom.bgmTableBody && dom.bgmTableBody.childElementCount === 0) {
    dom.bgmTableBody.innerHTML = '<tr class="bgm-empty-row"><td colspan="5">暂无背景音乐</td></tr>';
  }
}

export function renderEmptyUserCenterPage() {
  fillEmpty(dom.userWrap, '个人中心', '暂无内容');
}

export function renderEmptyRecorderPage() {
  fillEmpty(dom.recorderWrap, '录音机', '暂无录音');
}

export function renderEmptySharePage() {
  fillEmpty(dom.shareWrap, '备份/分享', '暂无内容');
}

export function renderEmptySettingsPage() {
  fillEmpty(dom.settingsPanel, '设置中心', '暂无内容');
}
