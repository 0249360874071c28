import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { installPageDom, importUi, uiRoot } from '../helpers/pageDom.mjs';

installPageDom();
const { DOM_ELEMENT_IDS, EDITOR_CONTENT_IDS, collectDomElements, domKeyFromId } = await importUi('shell/dom.js');

test('the document head, root and entry script are as the shell expects', () => {
  const root = document.documentElement;
  assert.equal(root.getAttribute('lang'), 'zh-CN');
  assert.equal(root.getAttribute('data-theme'), 'theme3');
  assert.equal(document.title, 'Pellow音效');
  const sheets = [...document.querySelectorAll('link[rel="stylesheet"]')];
  assert.deepEqual(sheets.map((link) => link.getAttribute('href')), ['./style.css']);
  const script = document.body.lastElementChild;
  assert.equal(script.tagName, 'SCRIPT');
  assert.equal(script.getAttribute('type'), 'module');
  assert.equal(script.getAttribute('src'), './js/main.js');
  assert.equal(document.querySelectorAll('script').length, 1);
});

test('the shell is hidden until start-up shows it', () => {
  assert.ok(document.getElementById('app-wrapper').classList.contains('hidden'));
  for (const id of ['theme-dropdown', 'search-panel', 'editor-mask', 'sound-context-menu', 'editor-drawer', 'category-manage-modal', 'bgm-status-text']) {
    assert.ok(document.getElementById(id).classList.contains('hidden'), id);
  }
  assert.ok(document.getElementById('page-my-sounds').classList.contains('active'));
  assert.equal(document.querySelectorAll('.page-shell.active').length, 1);
});

test('every element the element table names is in the skeleton, once', () => {
  for (const id of DOM_ELEMENT_IDS) {
    if (EDITOR_CONTENT_IDS.includes(id)) continue;
    assert.equal(document.querySelectorAll(`[id="${id}"]`).length, 1, id);
  }
  const ids = [...document.querySelectorAll('[id]')].map((element) => element.id);
  assert.equal(new Set(ids).size, ids.length, 'ids are unique');
});

test('the element table keys are the ids in lower camel case, present elements only', () => {
  const dom = collectDomElements(document);
  const cases = [
    ['search-input', 'searchInput'],
    ['quick-edit-toggle-input', 'quickEditToggleInput'],
    ['editor-preview-progress-thumb', 'editorPreviewProgressThumb'],
    ['bgm-process-current', 'bgmProcessCurrent'],
  ];
  for (const [id, key] of cases) assert.equal(domKeyFromId(id), key);
  assert.equal(dom.searchInput, document.getElementById('search-input'));
  assert.equal(dom.categoryManageBody, document.getElementById('category-manage-body'));
  assert.equal('editWaveCanvas' in dom, false);
  assert.equal(Object.values(dom).every(Boolean), true);
});

test('fixed texts and attributes of the skeleton', () => {
  const byId = (id) => document.getElementById(id);
  const texts = [
    ['bgm-import-files', '导入文件'],
    ['bgm-import-folder', '导入文件夹'],
    ['bgm-search-download', '搜索下载'],
    ['bgm-current-name', '待播放'],
    ['bgm-current-time', '00:00/00:00'],
    ['bgm-status-text', '已静音'],
    ['playing-time', '00:00 / 00:00'],
    ['category-manage-close', '✕'],
    ['bgm-clear-all', '清空'],
  ];
  for (const [id, text] of texts) assert.equal(byId(id).textContent.trim(), text, id);
  assert.equal(byId('play-pause-icon').getAttribute('data-icon'), 'play');
  assert.ok(byId('play-pause-icon').classList.contains('media-icon'));
  const heads = [...document.querySelectorAll('.bgm-table th')].map((th) => th.firstChild.textContent.trim());
  assert.deepEqual(heads, ['序号', '曲目', '来源', '快捷键', '操作']);
  assert.equal(byId('bgm-search-input').getAttribute('placeholder'), '搜索当前背景音乐');
  assert.equal(document.querySelector('.category-manage-title').textContent, '分类管理');
  assert.deepEqual(['win-minimize', 'win-toggle', 'win-close'].map((id) => byId(id).getAttribute('aria-label')), ['minimize', 'maximize', 'close']);
  assert.ok(byId('win-close').classList.contains('close'));
  assert.equal(byId('theme-picker-btn').title, '换肤');
  assert.equal(byId('head-pin-btn').title, '置顶');
  assert.equal(byId('play-pause-btn').title, '播放/暂停');
  assert.equal(byId('search-input').getAttribute('autocomplete'), 'off');
  const volume = byId('volume-range');
  assert.deepEqual([volume.min, volume.max, volume.step, volume.className], ['0', '100', '1', 'range-input']);
  assert.deepEqual(['prev', 'toggle', 'next'], [...document.querySelectorAll('[data-bgm-action]')].map((b) => b.dataset.bgmAction));
  assert.equal(byId('bgm-play-toggle').dataset.bgmAction, 'toggle');
  assert.ok(byId('bgm-folder-input').hasAttribute('webkitdirectory'));
  assert.ok(byId('bgm-file-input').multiple);
  assert.match(byId('share-package-input').accept, /\.pellow/);
});

test('the header is the drag handle and its right and search areas are not', () => {
  const header = document.querySelector('header.top-head');
  assert.ok(header.classList.contains('drag-on'));
  assert.ok(header.hasAttribute('data-native-drag-region'));
  assert.ok(header.hasAttribute('data-window-drag-handle'));
  assert.ok(document.querySelector('.top-head .right').classList.contains('drag-off'));
  assert.ok(document.querySelector('.top-search').classList.contains('drag-off'));
});

test('every image the skeleton refers to exists', () => {
  for (const img of document.querySelectorAll('img[src]')) {
    const src = decodeURIComponent(img.getAttribute('src'));
    assert.ok(existsSync(new URL(src.replace(/^\.\//, ''), uiRoot)), src);
  }
  const css = readFileSync(new URL('style.css', uiRoot), 'utf8');
  for (const [, ref] of css.matchAll(/url\("?(icons\/[^")]+)"?\)/g)) {
    assert.ok(existsSync(new URL(ref, uiRoot)), ref);
  }
});
