// "管理下载音效": rows of downloads and of sounds only in use, selection
// across pages, and deletion that empties slots and removes tracks.
import { test, before, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { startCloudPage, emptyBoard, drain, toastTexts } from './cloudHarness.mjs';
import { click, importUi } from '../helpers/pageDom.mjs';

let page;
let bgm;
const root = () => page.dom.cloudWrap;
const q = (selector) => root().querySelector(selector);
const dialogText = () => page.document.querySelector('#custom-confirm-modal .close-confirm-message')?.innerHTML.replace(/<br>/g, '\n');

function place(categoryId, name, cloudId) {
  assert.ok(page.store.insertSoundPayloadIntoCategory(categoryId, { name, src: `cloud://${cloudId}`, duration: 2 }));
}

before(async () => {
  page = await startCloudPage();
  bgm = await importUi('bgm/index.js');
  page.routing.setRoute('cloud-sounds');
});

// c1 downloaded and used by two slots and a track; x7 used only by a slot.
beforeEach(async () => {
  const { cloudState, createDownloadEntry, getCloudItemById } = page.cloud;
  await emptyBoard(page);
  cloudState.downloads = [
    createDownloadEntry(getCloudItemById('c1'), { id: 'd1', downloadStatus: 'completed', mediaPath: 'misc/1-haha.mp3' }),
    createDownloadEntry(getCloudItemById('c2'), { id: 'd2', downloadStatus: 'downloading' }),
  ];
  cloudState.downloadedIds = new Set(['c1']);
  place('host', '哈哈哈', 'c1');
  place('game', '', 'c1');
  place('life', '外来', 'x7');
  bgm.bgmState.playlist.push(bgm.createBgmTrack('哈哈曲', { src: 'cloud://c1' }));
  Object.assign(cloudState, { showManageModal: false, selectedIds: [], managePage: 1 });
  page.state.operationConfirmEnabled = true;
  page.cloud.renderCloudPage();
  click(q('[data-cloud-action="open-manage"]'));
});

const rows = () => Array.from(root().querySelectorAll('[data-cloud-manage-row]'), (row) => [
  row.getAttribute('data-cloud-manage-row'), row.querySelector('.manage-name').textContent, row.querySelector('.manage-status').textContent,
]);

test('rows: completed downloads with their use counts, then sounds used without a download', () => {
  assert.equal(q('.manage-modal .cloud-modal-head span').textContent, '管理下载音效 (共 2 个)');
  assert.deepEqual(rows(), [['d1', '哈哈哈', '已设置 3 次'], ['usage-x7', '外来', '已设置 1 次']]);
});

test('"全选当前页" selects every manageable row and turns into 取消全选', () => {
  click(q('[data-cloud-action="manage-select-page"]'));
  assert.deepEqual(page.cloud.cloudState.selectedIds, ['d1', 'usage-x7']);
  assert.equal(q('[data-cloud-action="manage-select-page"]').textContent, '取消全选');
  assert.equal(q('[data-cloud-action="manage-delete-selected"]').textContent, '删除选中 (2)');
  click(q('[data-cloud-action="manage-select-page"]'));
  assert.deepEqual(page.cloud.cloudState.selectedIds, []);
});

test('deleting one row lists its uses, then empties the slots, drops the track and the downloaded mark', () => {
  click(q('[data-cloud-action="manage-delete"][data-cloud-id="d1"]'));
  assert.equal(dialogText(), [
    '确定要删除音效 "哈哈哈" 吗？', '', '这将删除本地下载的文件，并清除所有引用。', '',
    '该音效已被引用在以下位置：', '【主持】位置 1: 哈哈哈', '【游戏】位置 1: 未命名', '【背景音乐】哈哈曲',
  ].join('\n'));
  click(page.document.getElementById('custom-confirm-ok'));
  assert.equal(page.cloud.cloudState.downloads.some((e) => e.id === 'd1'), false);
  assert.equal(page.store.soundsByCategory.host[0].name, '');
  assert.equal(page.store.soundsByCategory.host[0].src, '');
  assert.equal(bgm.bgmState.playlist.length, 0);
  assert.equal(page.cloud.cloudState.downloadedIds.has('c1'), false);
  assert.deepEqual(rows(), [['usage-x7', '外来', '已设置 1 次']]);
});

test('deleting the selection names the sounds in use; a sound without a download loses its slot too', async () => {
  click(q('[data-cloud-manage-select="d1"]'));
  click(q('[data-cloud-manage-select="usage-x7"]'));
  click(q('[data-cloud-action="manage-delete-selected"]'));
  assert.equal(dialogText(), [
    '确定要删除选中的 2 个音效吗？', '', '这将删除本地下载的文件，并清除所有引用。', '',
    '以下音效已被使用：', '"哈哈哈"：', '  主持 - 哈哈哈', '  游戏 - 未命名', '  背景音乐列表中有 1 个引用', '"外来"：', '  生活 - 外来',
  ].join('\n'));
  click(page.document.getElementById('custom-confirm-ok'));
  assert.equal(page.store.soundsByCategory.life[0].src, '');
  assert.deepEqual(page.cloud.cloudState.selectedIds, []);
  assert.ok(toastTexts(page.document).includes('已删除 2 个音效。'));
  assert.equal(q('.manage-empty-row').textContent, '暂无下载音效');
  await drain(1);
});

test('cancelling keeps everything; ✕ and the overlay close the modal and clear the selection', () => {
  click(q('[data-cloud-action="manage-delete"][data-cloud-id="usage-x7"]'));
  click(page.document.getElementById('custom-confirm-cancel'));
  assert.equal(page.store.soundsByCategory.life[0].src, 'cloud://x7');
  click(q('[data-cloud-manage-select="d1"]'));
  click(q('[data-cloud-manage-overlay]'));
  assert.equal(q('[data-cloud-manage-overlay]'), null);
  assert.deepEqual(page.cloud.cloudState.selectedIds, []);
});
