// The context menus of the cloud table and the download list: placement
// inside the window, entries and their actions, copies to the clipboard.
import { test, before, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { startCloudPage, emptyBoard, drain, toastTexts } from './cloudHarness.mjs';
import { click, importUi } from '../helpers/pageDom.mjs';

let page;
let clampMenuPosition;
const copied = [];
const menu = () => page.dom.soundContextMenu;
const labels = () => Array.from(menu().children, (node) => (node.classList.contains('sound-context-divider') ? '—' : node.textContent));
const choose = (action) => click(menu().querySelector(`[data-cloud-menu-action="${action}"]`));

before(async () => {
  page = await startCloudPage();
  ({ clampMenuPosition } = await importUi('board/menuPosition.js'));
  Object.defineProperty(page.window.navigator, 'clipboard', {
    value: { writeText: async (text) => { copied.push(text); } },
    configurable: true,
  });
});

beforeEach(async () => {
  const { cloudState, createDownloadEntry, getCloudItemById } = page.cloud;
  cloudState.downloads = [createDownloadEntry(getCloudItemById('c2'), { id: 'd2', downloadStatus: 'completed', targetCategory: 'game' })];
  cloudState.downloadedIds = new Set(['c2']);
  copied.length = 0;
  await emptyBoard(page);
});

test('the menu box of 208 x 240 stays 10 px inside the window', () => {
  const { CLOUD_MENU_BOX } = page.cloud;
  const cases = [
    [[100, 120, 1280, 800], [100, 120]],
    [[1200, 700, 1280, 800], [1062, 550]],
    [[5000, 5000, 944, 608], [726, 358]],
    [[-5, 30, 944, 608], [0, 30]],
  ];
  for (const [[x, y, w, h], expected] of cases) {
    const { left, top } = clampMenuPosition(x, y, w, h, CLOUD_MENU_BOX);
    assert.deepEqual([left, top], expected, `${x},${y} in ${w}x${h}`);
  }
});

test('a right-click on a cloud row opens the cloud menu at the pointer, clamped to the window', () => {
  page.routing.setRoute('cloud-sounds');
  Object.assign(page.window, { innerWidth: 944, innerHeight: 608 });
  const row = page.dom.cloudWrap.querySelector('[data-cloud-row="c1"]');
  row.dispatchEvent(new page.window.MouseEvent('contextmenu', { bubbles: true, cancelable: true, clientX: 900, clientY: 590 }));
  assert.equal(menu().classList.contains('hidden'), false);
  assert.deepEqual([menu().style.left, menu().style.top], ['726px', '358px']);
  assert.deepEqual(labels(), ['试听音效', '加入下载列表', '下载到 DIY', '快速下载到 DIY', '—', '复制音效名称', '复制来源', '打开下载音效']);
});

test('cloud menu: copy name and source go to the clipboard; quick DIY changes the target for good', async () => {
  page.cloud.openCloudContextMenu('cloud', 'c1', 10, 10);
  choose('copy-name');
  await drain(1);
  assert.equal(menu().classList.contains('hidden'), true);
  page.cloud.openCloudContextMenu('cloud', 'c1', 10, 10);
  choose('copy-source');
  await drain(1);
  assert.deepEqual(copied, ['哈哈哈', page.cloud.getCloudItemById('c1').audioUrl]);
  assert.ok(toastTexts(page.document).includes('已复制云端音效名称。'));
  assert.ok(toastTexts(page.document).includes('已复制云端音效来源。'));
  const item = page.cloud.getCloudItemById('c1');
  item.targetCategory = 'game';
  page.cloud.openCloudContextMenu('cloud', 'c1', 10, 10);
  choose('import-diy');
  assert.equal(item.targetCategory, 'diy');
  assert.ok(page.store.soundsByCategory.diy.some((slot) => slot.src === 'cloud://c1'));
});

test('download menu: "设置到" places the entry into its target; copy and remove work; 返回云端音效 routes', async () => {
  page.routing.setRoute('download-sounds');
  const more = page.dom.downloadWrap.querySelector('[data-download-action="more"][data-download-id="d2"]');
  click(more);
  assert.deepEqual(labels(), ['试听音效', '设置到 游戏', '快速设到 DIY', '复制音效名称', '复制来源', '—', '返回云端音效', '从下载列表移除']);
  choose('import');
  assert.ok(page.store.soundsByCategory.game.some((slot) => slot.src === 'cloud://c2'));
  assert.equal(page.dom.downloadWrap.querySelector('[data-download-row="d2"] .download-count').textContent, '1');
  page.cloud.openCloudContextMenu('download', 'd2', 10, 10);
  choose('copy-source');
  await drain(1);
  assert.deepEqual(copied, [page.cloud.cloudState.downloads[0].audioUrl]);
  const row = page.dom.downloadWrap.querySelector('[data-download-row="d2"]');
  row.dispatchEvent(new page.window.MouseEvent('contextmenu', { bubbles: true, cancelable: true, clientX: 20, clientY: 30 }));
  choose('remove');
  assert.equal(page.cloud.cloudState.downloads.length, 0);
  page.cloud.openCloudContextMenu('download', 'gone', 10, 10);
  choose('open-cloud');
  assert.equal(page.state.route, 'cloud-sounds');
});

test('a click outside closes the menu', () => {
  page.cloud.openCloudContextMenu('cloud', 'c1', 10, 10);
  click(page.document.body);
  assert.equal(menu().classList.contains('hidden'), true);
});
