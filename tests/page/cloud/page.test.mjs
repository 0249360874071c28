import { test, before, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { startCloudPage, drain, toastTexts, CDN } from './cloudHarness.mjs';
import { click } from '../helpers/pageDom.mjs';

// 230 sounds in two categories, so the table has three pages.
const manifest = {
  categories: [
    { category: '游戏', items: Array.from({ length: 200 }, (_, i) => ({ id: `g${i}`, name: `游戏音 ${i}`, file: `g/${i}.mp3` })) },
    { category: '欢呼', items: Array.from({ length: 30 }, (_, i) => ({ id: `h${i}`, name: `欢呼 <i>${i}</i>`, file: `h/${i}.mp3`, durationMs: 1500 })) },
  ],
};

let page;
const root = () => page.dom.cloudWrap;
const rowIds = () => Array.from(root().querySelectorAll('[data-cloud-row]'), (row) => row.getAttribute('data-cloud-row'));
const pagerText = () => root().querySelector('.cloud-pager span')?.textContent ?? '';

before(async () => {
  page = await startCloudPage({ manifest });
  page.routing.setRoute('cloud-sounds');
});

beforeEach(() => {
  Object.assign(page.cloud.cloudState, { activeCategory: 'hot', page: 1, searchQuery: '', showDownloadedOnly: false, selectedIds: [] });
  page.cloud.cloudState.downloadedIds = new Set();
  page.cloud.renderCloudPage();
});

function typeSearch(text) {
  const input = root().querySelector('[data-cloud-search]');
  input.value = text;
  input.dispatchEvent(new page.window.Event('input', { bubbles: true }));
}

test('the page lists every category with its count and pages the table by one hundred', () => {
  const menu = Array.from(root().querySelectorAll('[data-cloud-category]'), (b) => [
    b.getAttribute('data-cloud-category'), b.querySelector('.cloud-menu-count').textContent,
  ]);
  assert.deepEqual(menu, [['hot', '230'], ['game', '200'], ['cheer', '30']]);
  assert.equal(rowIds().length, 100);
  assert.equal(pagerText(), '第 1 / 3 页（共 230 条）');
  assert.equal(root().querySelector('[data-cloud-action="prev-page"]').disabled, true);
  click(root().querySelector('[data-cloud-action="next-page"]'));
  click(root().querySelector('[data-cloud-action="next-page"]'));
  assert.equal(pagerText(), '第 3 / 3 页（共 230 条）');
  assert.equal(rowIds()[0], 'h0');
  assert.equal(root().querySelector('[data-cloud-row="h0"] td:nth-child(2)').textContent, '201');
  // Names from the manifest are shown as text.
  assert.equal(root().querySelector('[data-cloud-row="h0"] .cloud-name').textContent, '欢呼 <i>0</i>');
  assert.equal(root().querySelector('[data-cloud-row="h0"] i'), null);
  assert.equal(root().querySelector('[data-cloud-row="h0"] .cloud-duration').textContent, '00:01');
});

test('a search on page 3 that leaves 30 sounds shows them on page 1 of 1, after the pause', async () => {
  page.cloud.cloudState.page = 3;
  page.cloud.renderCloudPage();
  typeSearch('欢呼');
  assert.equal(rowIds()[0], 'h0'); // not yet redrawn
  await new Promise((resolve) => { setTimeout(resolve, 350); });
  assert.equal(rowIds().length, 30);
  assert.equal(page.cloud.cloudState.page, 1);
  assert.equal(pagerText(), '');
  // The search box survived: only the menu and the table were replaced.
  assert.equal(root().querySelector('[data-cloud-search]').value, '欢呼');
  const counts = Array.from(root().querySelectorAll('.cloud-menu-count'), (c) => c.textContent);
  assert.deepEqual(counts, ['30', '0', '30']);
});

test('a category click selects it; the downloaded-only filter empties the table but not the counts', () => {
  click(root().querySelector('[data-cloud-category="cheer"]'));
  assert.equal(page.cloud.cloudState.activeCategory, 'cheer');
  assert.equal(rowIds().length, 30);
  const box = root().querySelector('[data-cloud-downloaded-only]');
  box.checked = true;
  box.dispatchEvent(new page.window.Event('change', { bubbles: true }));
  assert.equal(root().querySelector('.cloud-empty-row').textContent, '未找到匹配的音效');
  assert.equal(root().querySelector('[data-cloud-category="cheer"] .cloud-menu-count').textContent, '30');
});

test('select-all takes downloaded sounds of every page; batch set shows their count', () => {
  page.cloud.cloudState.downloadedIds = new Set(['g1', 'g150']);
  page.cloud.renderCloudPage();
  assert.equal(root().querySelector('[data-cloud-select="g2"]').disabled, true);
  const all = root().querySelector('[data-cloud-select-all]');
  all.dispatchEvent(new page.window.Event('change', { bubbles: true }));
  assert.deepEqual(page.cloud.cloudState.selectedIds, ['g1', 'g150']);
  assert.equal(root().querySelector('[data-cloud-action="batch-set"]').textContent, '批量设置 (2)');
  root().querySelector('[data-cloud-select-all]').dispatchEvent(new page.window.Event('change', { bubbles: true }));
  assert.deepEqual(page.cloud.cloudState.selectedIds, []);
  assert.equal(root().querySelector('[data-cloud-action="batch-set"]'), null);
});

test('preview plays a row, pauses it on a second click, and restarts on toggle', async () => {
  click(root().querySelector('[data-cloud-action="play"][data-cloud-id="g0"]'));
  await drain(2);
  assert.equal(page.cloudAudio.getAttribute('src'), `${CDN}g/0.mp3`);
  assert.equal(page.cloud.cloudState.isPlaying, true);
  assert.equal(root().querySelector('[data-cloud-row="g0"] .cloud-play-btn').textContent, '暂停');
  assert.equal(root().querySelector('[data-cloud-player-name]').textContent, '游戏音 0');
  click(root().querySelector('[data-cloud-action="play"][data-cloud-id="g0"]'));
  assert.equal(page.cloud.cloudState.isPlaying, false);
  click(root().querySelector('[data-cloud-action="player-next"]'));
  await drain(2);
  assert.equal(page.cloud.cloudState.currentId, 'g1');
  click(root().querySelector('[data-cloud-action="player-prev"]'));
  click(root().querySelector('[data-cloud-action="player-prev"]'));
  await drain(2);
  assert.equal(page.cloud.cloudState.currentId, 'h29');
});

async function until(check, limitMs = 5000) {
  const end = Date.now() + limitMs;
  while (!check() && Date.now() < end) await new Promise((resolve) => setTimeout(resolve, 20));
}

test('a preview whose server does not answer shows a failure within the stall limit, and the next preview clears it', async () => {
  const { previewStartRule } = await import('../../../ui/js/cloud/cloudPreviewStart.js');
  const answering = page.cloudAudio.play;
  // The element sends play, then waits for data that never comes.
  page.cloudAudio.play = () => {
    page.cloudAudio.dispatchEvent(new page.window.Event('play'));
    return new Promise(() => {});
  };
  const stallMs = previewStartRule.stallMs;
  previewStartRule.stallMs = 200;
  try {
    click(root().querySelector('[data-cloud-action="play"][data-cloud-id="g2"]'));
    await drain(2);
    assert.equal(root().querySelector('[data-cloud-row="g2"] .cloud-play-btn').textContent, '暂停');
    await until(() => !page.cloud.cloudState.isPlaying);
    assert.equal(page.cloud.cloudState.isPlaying, false);
    assert.equal(root().querySelector('[data-cloud-row="g2"] .cloud-play-btn').textContent, '试听');
    assert.equal(root().querySelector('[data-cloud-player-toggle] .media-icon').getAttribute('data-icon'), 'play');
    assert.equal(root().querySelector('[data-cloud-player-name]').textContent, '云端试听失败：服务器没有响应 (游戏音 2)');
    assert.equal(page.cloudAudio.getAttribute('src'), null, 'the waiting request is let go');
  } finally {
    page.cloudAudio.play = answering;
    previewStartRule.stallMs = stallMs;
  }
  click(root().querySelector('[data-cloud-action="play"][data-cloud-id="g3"]'));
  await drain(2);
  // Longer than the stall limit: a preview that plays keeps playing.
  await new Promise((resolve) => setTimeout(resolve, 400));
  assert.equal(page.cloud.cloudState.isPlaying, true);
  assert.equal(root().querySelector('[data-cloud-player-name]').textContent, '游戏音 3');
});

test('copy makes a clipboard payload pointing at the cloud sound', () => {
  page.cloud.cloudState.downloadedIds = new Set(['h3']);
  page.cloud.renderCloudPage();
  click(root().querySelector('[data-cloud-category="cheer"]'));
  click(root().querySelector('[data-cloud-action="copy-url"][data-cloud-id="h3"]'));
  const clip = page.state.clipboard;
  assert.equal(clip.src, 'cloud://h3');
  assert.equal(clip.audioUrl, `${CDN}h/3.mp3`);
  assert.equal(clip.sourceLabel, '云端音效');
  assert.equal(clip.duration, 1.5);
  assert.ok(toastTexts(page.document).includes('已复制 "欢呼 <i>3</i>"，可在我的音效中粘贴。'));
});

test('a header search hit opens the page on the chosen sound\'s category', () => {
  page.routing.setRoute('my-sounds');
  const hit = page.document.createElement('div');
  hit.setAttribute('data-search-cloud', 'h5');
  page.document.body.append(hit);
  click(hit);
  assert.equal(page.state.route, 'cloud-sounds');
  assert.equal(page.cloud.cloudState.activeCategory, 'cheer');
  assert.ok(rowIds().includes('h5'));
  hit.remove();
});
