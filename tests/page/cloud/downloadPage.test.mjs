// The download list page: cards, filters, sorts, paging, row actions and
// clearing, drawn from the live download list.
import { test, before, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { startCloudPage, drain, toastTexts } from './cloudHarness.mjs';
import { click, importUi } from '../helpers/pageDom.mjs';

let page;
const root = () => page.dom.downloadWrap;
const rowNames = () => Array.from(root().querySelectorAll('[data-download-row] .download-name'), (n) => n.textContent);
const pagerText = () => root().querySelector('[data-download-pager-text]').textContent;
const control = (selector) => root().querySelector(selector);

// name, target category, times set, minutes after the first
const ROWS = [
  ['乙', 'host', 0, 1], ['甲', 'diy', 2, 2], ['丙', 'game', 0, 3], ['丁', 'host', 1, 4],
  ['戊', 'diy', 0, 5], ['己', 'life', 3, 6], ['<b>庚</b>', 'host', 0, 7],
];

function seed(rows = ROWS) {
  const { cloudState, createDownloadEntry } = page.cloud;
  cloudState.downloads = rows.map(([name, targetCategory, importedCount, minute], i) => createDownloadEntry(
    { id: `c${i}`, name, categoryId: 'x', tags: ['标签'] },
    { id: `d${i}`, targetCategory, importedCount, downloadedAt: new Date(Date.UTC(2026, 0, 1, 0, minute)).toISOString(), downloadStatus: 'completed' },
  )).reverse();
}

before(async () => {
  page = await startCloudPage();
  page.routing.setRoute('download-sounds');
});

beforeEach(() => {
  Object.assign(page.cloud.cloudState, { downloadFilter: 'all', downloadSort: 'recent', downloadPage: 1, currentId: null });
  page.state.query = '';
  seed();
  page.cloud.renderDownloadSoundsPage();
});

test('seven entries, newest first: page one holds the six latest, the foot reads page 1 of 2', () => {
  assert.deepEqual(rowNames(), ['<b>庚</b>', '己', '戊', '丁', '丙', '甲']);
  assert.equal(pagerText(), '第 1 / 2 页，共 7 条');
  assert.equal(control('[data-download-action="prev-page"]').disabled, true);
  click(control('[data-download-action="next-page"]'));
  assert.deepEqual(rowNames(), ['乙']);
  assert.equal(control('[data-download-action="next-page"]').disabled, true);
  assert.equal(root().querySelector('b'), null);
});

test('filters and sorts are stored, go back to page one and order by the rules', () => {
  click(control('[data-download-action="next-page"]'));
  click(control('[data-download-filter="imported"]'));
  assert.equal(page.cloud.cloudState.downloadPage, 1);
  assert.deepEqual(rowNames(), ['己', '丁', '甲']);
  click(control('[data-download-sort="imported"]'));
  assert.deepEqual(rowNames(), ['己', '甲', '丁']);
  click(control('[data-download-filter="pending"]'));
  assert.equal(pagerText(), '第 1 / 1 页，共 4 条');
  click(control('[data-download-sort="name"]'));
  const expected = ['<b>庚</b>', '乙', '丙', '戊'].sort(new Intl.Collator('zh-CN').compare);
  assert.deepEqual(rowNames(), expected);
  assert.ok(control('[data-download-sort="name"]').classList.contains('active'));
  const stored = page.cloud.cloudState;
  assert.deepEqual([stored.downloadFilter, stored.downloadSort], ['pending', 'name']);
});

test('a sort by target category orders by its title and keeps the list order among equals', () => {
  click(control('[data-download-sort="category"]'));
  const titles = { host: '主持', diy: 'DIY', game: '游戏', life: '生活' };
  const byTitle = [...page.cloud.cloudState.downloads]
    .map((entry, i) => ({ entry, i }))
    .sort((a, b) => new Intl.Collator('zh-CN').compare(titles[a.entry.targetCategory], titles[b.entry.targetCategory]) || a.i - b.i)
    .map(({ entry }) => entry.name)
    .slice(0, 6);
  assert.deepEqual(rowNames(), byTitle);
});

test('filter "已设置" with nothing set shows the empty text and a result count of 0', () => {
  seed(ROWS.map(([name, target, , minute]) => [name, target, 0, minute]));
  click(control('[data-download-filter="imported"]'));
  assert.equal(root().querySelector('.download-empty-row').textContent, '下载音效列表为空，先去云端音效页添加内容。');
  assert.equal(root().querySelector('[data-download-result-count]').textContent, '0');
});

test('the header search filters by name and target title; plain rows only when nothing else changed the list', () => {
  seed(ROWS.slice(0, 3));
  page.cloud.renderDownloadSoundsPage();
  assert.equal(root().querySelector('.download-row-top'), null);
  page.state.query = '游戏';
  page.cloud.renderDownloadSoundsPage();
  assert.deepEqual(rowNames(), ['丙']);
  page.state.query = '';
  click(control('[data-download-sort="imported"]'));
  assert.deepEqual(rowNames(), ['甲', '丙', '乙']);
  assert.ok(root().querySelector('.download-row-top'));
});

test('row actions: set into the chosen target, remove, and clear the whole list', async () => {
  const select = control('[data-download-target="d6"]');
  select.value = 'game';
  select.dispatchEvent(new page.window.Event('change', { bubbles: true }));
  const entry = page.cloud.cloudState.downloads.find((e) => e.id === 'd6');
  assert.equal(entry.targetCategory, 'game');
  click(control('[data-download-action="import"][data-download-id="d6"]'));
  assert.equal(entry.importedCount, 1);
  assert.ok(page.store.soundsByCategory.game.some((slot) => slot.src === 'cloud://c6'));
  assert.ok(toastTexts(page.document).includes('"<b>庚</b>" 已设置到 游戏。'));
  click(control('[data-download-action="remove"][data-download-id="d6"]'));
  assert.equal(page.cloud.cloudState.downloads.some((e) => e.id === 'd6'), false);
  click(control('[data-download-action="clear"]'));
  assert.equal(page.cloud.cloudState.downloads.length, 0);
  assert.ok(toastTexts(page.document).includes('下载音效列表已清空。'));
  assert.equal(control('[data-download-action="clear"]').disabled, true);
  assert.equal(root().querySelector('.download-card.wide .download-card-value').textContent, '暂无下载记录');
  await drain(1);
});

test('试听 loads the entry into the download player and turns into 暂停试听', async () => {
  click(control('[data-download-action="play"][data-download-id="d5"]'));
  await drain();
  assert.equal(page.cloud.cloudState.currentId, 'd5');
  assert.ok(root().querySelector('.cloud-player.download-player'));
  const button = control('[data-download-action="play"][data-download-id="d5"]');
  assert.equal(button.textContent, '暂停试听');
  click(button);
  await drain(1);
  assert.equal(control('[data-download-action="play"][data-download-id="d5"]').textContent, '试听');
});

test('the route renders the list instead of the empty placeholder; a search hit opens it on page one', async () => {
  const { pageHooks } = await importUi('shell/pageHooks.js');
  page.cloud.cloudState.downloadPage = 2;
  pageHooks.resetDownloadListPage();
  assert.equal(page.cloud.cloudState.downloadPage, 1);
  page.routing.setRoute('cloud-sounds');
  page.routing.setRoute('download-sounds');
  assert.equal(root().querySelector('.page-empty-state'), null);
  assert.equal(root().querySelectorAll('[data-download-row]').length, 6);
});
