// The global search panel: groups, limits, clicks and markup safety.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { installPageDom, importUi, click } from '../helpers/pageDom.mjs';
import { createFakeDeskHost } from '../helpers/fakeDeskHost.mjs';
import { installFakeMedia } from '../playback/fakeMedia.mjs';

const jsdom = installPageDom({ deskHost: createFakeDeskHost() });
// The started page readies spare sound elements, which jsdom cannot load.
installFakeMedia(jsdom.window);
// The real subsystems install their hooks first; this test's stand-ins replace some of them.
await importUi('subsystems.js');
const { replacePageHooksForTest } = await importUi('shell/pageHooks.js');
const { state, userCenterState, settingsState } = await importUi('shell/state.js');

const HOSTILE = '<img src=x onerror="window.pwned=1">"引号" & \'单\'';
const categories = [
  { id: 'host', name: '主持' },
  { id: 'game', name: '<b>游戏</b>' },
];
const sounds = {
  host: Array.from({ length: 12 }, (_, i) => ({ index: i + 1, name: `掌声${i}`, src: i === 0 ? 'applause.mp3' : '' })),
  game: [{ index: 50, name: HOSTILE, src: '" onclick="x' }, { index: 51, name: '' }],
};
const cloudItems = [
  { id: 'c1', name: '云端鼓点', note: '', tags: ['节奏', '鼓'], categoryId: 'music' },
  { id: 'c2', name: '云端掌声', note: '热闹', tags: [], categoryId: 'hot' },
  ...Array.from({ length: 8 }, (_, i) => ({ id: `r${i}`, name: `铃声${i}`, tags: [] })),
];
const downloads = [
  { id: 'd1', name: '下载的笑声', lastCategoryId: 'game' },
  { id: 'd2', name: '另一个笑声', lastCategoryId: '' },
];
const marked = [];
const cloudShown = [];
replacePageHooksForTest({
  getCategories: () => categories,
  getVisibleSounds: (categoryId) => {
    const query = state.query.trim().toLowerCase();
    return (sounds[categoryId] || []).filter((slot) => `${slot.name} ${slot.src || ''}`.toLowerCase().includes(query));
  },
  listCloudItems: () => cloudItems,
  getCloudCategoryTitle: (id) => (id === 'music' ? '音乐' : '热门推荐'),
  listDownloadEntries: () => downloads,
  markPlaying: (index) => marked.push(index),
  showCloudItemFromSearch: (id) => { cloudShown.push(id); return cloudItems.some((item) => item.id === id); },
});
const { pageReady } = await importUi('main.js');
await pageReady;

const $ = (selector) => document.querySelector(selector);
const panel = $('#search-panel');
function typeQuery(text) {
  const input = $('#search-input');
  input.value = text;
  input.dispatchEvent(new window.Event('input'));
}
const groupTitles = () => [...panel.querySelectorAll('.search-group-title')].map((node) => node.textContent);

test('a name holding markup and quotes shows as text and creates no element', () => {
  typeQuery('onerror');
  const hit = panel.querySelector('[data-search-category="game"]');
  assert.ok(hit);
  assert.equal(hit.querySelector('.search-item-title').textContent, HOSTILE);
  assert.equal(hit.querySelector('.search-item-detail').textContent, '" onclick="x');
  assert.equal(hit.getAttribute('data-search-index'), '50');
  assert.deepEqual(hit.getAttributeNames().sort(), ['class', 'data-search-category', 'data-search-index', 'type']);
  assert.equal(panel.querySelectorAll('img, b').length, 0);
  assert.deepEqual(groupTitles(), ['<b>游戏</b>']);
  assert.equal(window.pwned, undefined);
});

test('the groups come in order, each only when it has hits', () => {
  typeQuery('掌声');
  assert.deepEqual(groupTitles(), ['云端音效', '主持']);
  assert.equal(panel.querySelectorAll('[data-search-category="host"]').length, 8, 'at most 8 slots per category');
  assert.equal($('[data-search-index="1"] .search-item-detail').textContent, 'applause.mp3');
  assert.equal($('[data-search-index="2"] .search-item-detail').textContent, '本地音效');
  assert.equal($('[data-search-cloud="c2"] .search-item-detail').textContent, '云端音效');
  assert.ok($('#top-search').classList.contains('has-value'));
  assert.equal(panel.classList.contains('hidden'), false);
});

test('a query that matches only a cloud item shows only the cloud group', () => {
  typeQuery('节奏');
  assert.deepEqual(groupTitles(), ['云端音效']);
  assert.equal($('[data-search-cloud="c1"] .search-item-detail').textContent, '音乐 / 节奏 · 鼓');
  typeQuery('铃声');
  assert.equal(panel.querySelectorAll('[data-search-cloud]').length, 6, 'at most 6 cloud hits');
});

test('download hits tell where they were set', () => {
  typeQuery('笑声');
  assert.deepEqual(groupTitles(), ['下载音效']);
  assert.equal($('[data-search-download="d1"] .search-item-detail').textContent, '最近设置到 <b>游戏</b>');
  assert.equal($('[data-search-download="d2"] .search-item-detail').textContent, '尚未设置到本地');
});

test('nothing found shows one group; an empty query hides the panel', () => {
  typeQuery('zzzz-nothing');
  assert.deepEqual(groupTitles(), ['未找到数据']);
  typeQuery('   ');
  assert.ok(panel.classList.contains('hidden'));
  assert.equal(panel.innerHTML, '');
  assert.equal($('#top-search').classList.contains('has-value'), false);
});

test('quick entries carry their sections and open them', () => {
  typeQuery('回收站');
  const entries = [...document.querySelectorAll('[data-search-route="user-center"]')];
  assert.deepEqual(entries.map((node) => node.getAttribute('data-search-user-center')), [null, 'recyclebin']);
  const entry = entries[1];
  click(entry.querySelector('small'));
  assert.equal(state.route, 'user-center');
  assert.equal(userCenterState.activeName, 'recyclebin');
  assert.equal($('#search-input').value, '');

  typeQuery('输出通道');
  click($('[data-search-settings="channel"]'));
  assert.equal(state.route, 'settings');
  assert.equal(settingsState.activeName, 'channel');

  typeQuery('个人中心');
  click($('[data-search-route="user-center"]'));
  assert.equal(userCenterState.activeName, 'question');
});

test('a sound hit opens its category and marks the slot without playing', () => {
  typeQuery('onerror');
  click($('[data-search-category="game"]'));
  assert.equal(state.route, 'my-sounds');
  assert.equal(state.category, 'game');
  assert.deepEqual(marked, [50]);
  assert.ok(panel.classList.contains('hidden'));
  assert.equal(state.query, '');
});

test('cloud and download hits open their pages', () => {
  typeQuery('鼓点');
  click($('[data-search-cloud="c1"]'));
  assert.deepEqual(cloudShown, ['c1']);
  assert.equal(state.route, 'cloud-sounds');
  typeQuery('笑声');
  click($('[data-search-download="d1"]'));
  assert.equal(state.route, 'download-sounds');
});

test('a click outside the search area hides the panel but keeps the query', () => {
  typeQuery('掌声');
  click($('.left-sidebar'));
  assert.ok(panel.classList.contains('hidden'));
  assert.equal(state.query, '掌声');
  $('#search-input').dispatchEvent(new window.FocusEvent('focus'));
  assert.equal(panel.classList.contains('hidden'), false);
});
