// "批量设置音效": sounds, tracks and mixed selections, its summary toasts,
// and how it stacks above the management modal.
import { test, before, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { startCloudPage, emptyBoard, drain, toastTexts, MEDIA_ROOT } from './cloudHarness.mjs';
import { click, importUi } from '../helpers/pageDom.mjs';

let page;
let bgm;
const root = () => page.dom.cloudWrap;
const q = (selector) => root().querySelector(selector);

before(async () => {
  page = await startCloudPage();
  bgm = await importUi('bgm/index.js');
  page.routing.setRoute('cloud-sounds');
});

// c1 and c2 are downloaded (c1 with a file), c3 is not.
beforeEach(async () => {
  const { cloudState, createDownloadEntry, getCloudItemById } = page.cloud;
  cloudState.downloads = [
    createDownloadEntry(getCloudItemById('c1'), { id: 'd1', downloadStatus: 'completed', mediaPath: 'misc/1-haha.mp3', filePath: `${MEDIA_ROOT}/misc/1-haha.mp3` }),
    createDownloadEntry(getCloudItemById('c2'), { id: 'd2', downloadStatus: 'completed' }),
  ];
  cloudState.downloadedIds = new Set(['c1', 'c2']);
  Object.assign(cloudState, { selectedIds: [], showSetModal: false, setModalTargetId: null, showManageModal: false });
  await emptyBoard(page);
  page.state.category = 'host';
  page.cloud.renderCloudPage();
});

function confirmInto(categoryId) {
  const select = q('[data-cloud-set-category]');
  select.value = categoryId;
  click(q('[data-cloud-action="set-confirm"]'));
}

const lastToast = () => toastTexts(page.document).at(-1);
const cloudSlots = (categoryId) => page.store.soundsByCategory[categoryId].filter((slot) => slot.src.startsWith('cloud://'));

test('one target: the hint names it, the current category is chosen, and it lands in a slot', () => {
  click(q('[data-cloud-action="set"][data-cloud-id="c1"]'));
  assert.equal(q('.set-hint').textContent, '将 "哈哈哈" 设置到：');
  assert.equal(q('[data-cloud-set-category]').value, 'host');
  const options = Array.from(q('[data-cloud-set-category]').options, (o) => o.value);
  assert.equal(options.at(-1), 'bgm');
  assert.equal(q('.set-usage-empty').textContent, '当前还没有设置到音效分类或背景音乐。');
  confirmInto('game');
  const [slot] = cloudSlots('game');
  assert.equal(slot.src, 'cloud://c1');
  assert.equal(slot.filePath, `${MEDIA_ROOT}/misc/1-haha.mp3`);
  assert.equal(lastToast(), '已将 1 个音效设置到 游戏。');
  assert.equal(page.cloud.cloudState.downloads[0].importedCount, 1);
  assert.equal(page.cloud.cloudState.downloads[0].lastImportCategory, 'game');
  assert.equal(page.cloud.getCloudItemById('c1').targetCategory, 'game');
  assert.equal(q('[data-cloud-set-overlay]'), null);
});

test('outcomes for sounds, tracks and mixed selections', async () => {
  const cases = [
    { selection: ['c1', 'c2'], into: 'life', toast: '已将 2 个音效设置到 生活。', slots: 2, tracks: 0 },
    { selection: ['d1', 'usage-c2'], into: 'bgm', toast: '已将 2 个音效添加到背景音乐。', slots: 0, tracks: 2 },
    { selection: ['c1', 'c3'], into: 'life', toast: '成功设置 1 个，失败 1 个（未下载或分类已满）。', slots: 1, tracks: 0 },
    { selection: ['c3'], into: 'bgm', toast: '设置失败，请确保音效已下载且目标分类未满。', slots: 0, tracks: 0 },
  ];
  for (const { selection, into, toast, slots, tracks } of cases) {
    await emptyBoard(page);
    page.cloud.cloudState.selectedIds = [...selection];
    page.cloud.openSetModal(selection[0]);
    assert.equal(q('.set-hint').textContent, `将选中的 ${selection.length} 个音效设置到：`);
    confirmInto(into);
    assert.equal(lastToast(), toast, selection.join());
    assert.equal(cloudSlots('life').length, slots, selection.join());
    assert.equal(bgm.bgmState.playlist.length, tracks, selection.join());
    assert.deepEqual(page.cloud.cloudState.selectedIds, []);
  }
});

test('setting into the playlist appends a cloud track, even when the sound is there already', () => {
  for (let round = 1; round <= 2; round += 1) {
    page.cloud.openSetModal('c2');
    confirmInto('bgm');
    assert.equal(bgm.bgmState.playlist.length, round);
  }
  const track = bgm.bgmState.playlist[1];
  assert.equal(track.type, 'bgm');
  assert.equal(track.src, 'cloud://c2');
  assert.equal(track.sourceLabel, '云端下载');
  assert.match(track.originAudioUrl, /laugh\/bad\.mp3$/);
});

test('three selected into a full category with one free slot: one set, two failed', () => {
  const list = page.store.soundsByCategory.hm;
  list.splice(0, Infinity, ...Array.from({ length: 126 }, (_, i) => page.store.createSoundItem(i === 5 ? '' : '占位')));
  page.cloud.cloudState.downloadedIds.add('c3');
  page.cloud.cloudState.selectedIds = ['c1', 'c2', 'c3'];
  page.cloud.openSetModal('c1');
  confirmInto('hm');
  assert.equal(lastToast(), '成功设置 1 个，失败 2 个（未下载或分类已满）。');
  assert.equal(list[5].src, 'cloud://c1');
});

test('opened from the management modal it stacks above it; after 确定 the modal is redrawn in place', async () => {
  page.cloud.cloudState.showManageModal = true;
  page.cloud.renderCloudPage();
  click(q('[data-cloud-action="manage-set"][data-cloud-id="d2"]'));
  assert.ok(q('[data-cloud-manage-overlay]'));
  assert.ok(q('[data-cloud-set-overlay]'));
  assert.equal(q('.set-hint').textContent, '将 "<b>坏</b>名字" 设置到：');
  // Its own overlay closes only the set modal.
  click(q('[data-cloud-set-overlay]'));
  assert.equal(q('[data-cloud-set-overlay]'), null);
  assert.ok(q('[data-cloud-manage-overlay]'));
  click(q('[data-cloud-action="manage-set"][data-cloud-id="d2"]'));
  confirmInto('diy');
  assert.equal(q('[data-cloud-set-overlay]'), null);
  assert.equal(q('[data-cloud-manage-row="d2"] .manage-status').textContent, '已设置 1 次');
  // The markup of a name stays text in the usage panel.
  assert.equal(root().querySelector('.cloud-modal b'), null);
  await drain(1);
});
