import { test, before, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { startCloudPage, drain, toastTexts, MEDIA_ROOT } from './cloudHarness.mjs';
import { click } from '../helpers/pageDom.mjs';


let page;
const server = {};
before(async () => {
  page = await startCloudPage({ server });
  page.routing.setRoute('cloud-sounds');
});

beforeEach(() => {
  const { cloudState } = page.cloud;
  cloudState.downloads = [];
  cloudState.downloadedIds = new Set();
  cloudState.showDownloadPopover = false;
  for (const key of Object.keys(server)) delete server[key];
});

function button(action, id) {
  return page.dom.cloudWrap.querySelector(`[data-cloud-action="${action}"][data-cloud-id="${id}"]`);
}

// A body the test hands out chunk by chunk.
function heldBody(chunks) {
  let controller;
  const stream = new ReadableStream({ start(c) { controller = c; } });
  return {
    stream,
    push(i) { controller.enqueue(chunks[i]); },
    end() { controller.close(); },
  };
}

test('a queued download streams with progress, saves as cloud media and turns the button into 已下载', async () => {
  const held = heldBody([new Uint8Array(50), new Uint8Array(50)]);
  globalThis.fetch = async () => new Response(held.stream, { headers: { 'Content-Length': '100' } });
  page.cloud.renderCloudPage();
  click(button('download', 'c1'));
  assert.ok(toastTexts(page.document).includes('已加入下载音效："哈哈哈"。'));
  await drain(2);
  const entry = page.cloud.cloudState.downloads[0];
  assert.equal(entry.sourceCloudId, 'c1');
  assert.equal(entry.downloadStatus, 'downloading');
  held.push(0);
  await drain(2);
  assert.equal(button('download', 'c1').textContent, '50%');
  assert.equal(button('download', 'c1').disabled, true);
  held.push(1);
  held.end();
  await drain();
  assert.equal(entry.downloadStatus, 'completed');
  assert.equal(entry.downloadProgress, 100);
  assert.equal(entry.sourceFileName, 'haha.mp3');
  assert.match(entry.mediaPath, /^misc\/\d+-haha\.mp3$/);
  assert.equal(entry.filePath, `${MEDIA_ROOT}/${entry.mediaPath}`);
  assert.ok(page.cloud.cloudState.downloadedIds.has('c1'));
  const request = page.saved.at(-1);
  assert.equal(request.kind, 'cloud');
  assert.equal(request.bytes.length, 100);
  const row = page.dom.cloudWrap.querySelector('[data-cloud-row="c1"]');
  const actions = Array.from(row.querySelectorAll('.cloud-actions button'), (b) => b.textContent);
  assert.deepEqual(actions.slice(1), ['设置', '复制', '已下载']);
  assert.equal(row.classList.contains('not-downloaded'), false);
  assert.equal(row.querySelector('input[type="checkbox"]').disabled, false);
  assert.ok(toastTexts(page.document).includes('"哈哈哈" 下载完成。'));
});

test('queueing the same sound again keeps one entry and only tells so', async () => {
  let release;
  globalThis.fetch = () => new Promise((resolve) => { release = () => resolve(new Response(new Uint8Array(3))); });
  const first = page.cloud.queueCloudDownload('c2');
  for (let round = 0; round < 2; round += 1) {
    assert.equal(page.cloud.queueCloudDownload('c2'), first);
    assert.equal(page.cloud.cloudState.downloads.length, 1);
    assert.ok(toastTexts(page.document).includes('"<b>坏</b>名字" 已在下载音效列表中。'));
    release?.();
    await drain();
  }
  assert.equal(first.downloadStatus, 'completed');
  assert.equal(page.cloud.queueCloudDownload('nope'), null);
});

test('without a Content-Length the button stays at 0% until the file is there', async () => {
  const held = heldBody([new Uint8Array(10)]);
  globalThis.fetch = async () => new Response(held.stream);
  page.cloud.renderCloudPage();
  page.cloud.queueCloudDownload('c3');
  held.push(0);
  await drain(3);
  assert.equal(button('download', 'c3').textContent, '0%');
  held.end();
  await drain();
  assert.equal(page.cloud.cloudState.downloads[0].downloadStatus, 'completed');
});

test('failures end as failed with their message; a retry restarts the same entry', async () => {
  const cases = [
    ['status', async () => new Response('no', { status: 503 }), '服务器返回错误（HTTP 503），未能下载。'],
    // The engine's English ("Load failed") never reaches the user.
    ['network', async () => { throw new TypeError('Load failed'); }, '网络连接失败，请检查网络后重试'],
  ];
  for (const [label, failing, message] of cases) {
    page.cloud.cloudState.downloads = [];
    page.cloud.cloudState.downloadedIds = new Set();
    page.cloud.renderCloudPage();
    globalThis.fetch = failing;
    const original = console.error;
    console.error = () => {};
    page.cloud.queueCloudDownload('c3');
    await drain();
    console.error = original;
    const entry = page.cloud.cloudState.downloads[0];
    assert.equal(entry.downloadStatus, 'failed', label);
    assert.equal(entry.downloadProgress, 0, label);
    assert.equal(button('download', 'c3').textContent, '重试', label);
    assert.ok(toastTexts(page.document).includes(`"爆炸" 下载失败：${message}`), label);
    globalThis.fetch = async () => new Response(new Uint8Array(4), { headers: { 'Content-Length': '4' } });
    click(button('download', 'c3'));
    await drain();
    assert.equal(page.cloud.cloudState.downloads.length, 1, label);
    assert.equal(entry.downloadStatus, 'completed', label);
  }
});

test('a save that answers no file path fails the download instead of reporting success', async () => {
  page.host.invoke = async (command) => (command === 'save_media_asset' ? {} : null);
  globalThis.fetch = async () => new Response(new Uint8Array(4));
  const original = console.error;
  console.error = () => {};
  page.cloud.queueCloudDownload('c1');
  await drain();
  console.error = original;
  const entry = page.cloud.cloudState.downloads[0];
  assert.equal(entry.downloadStatus, 'failed');
  assert.ok(toastTexts(page.document).includes('"哈哈哈" 下载失败：保存文件失败：未返回文件路径'));
  assert.equal(page.cloud.cloudState.downloadedIds.has('c1'), false);
});

test('the popover lists downloads with their state and clears the list', async () => {
  const { cloudState } = page.cloud;
  cloudState.downloads = [
    page.cloud.createDownloadEntry(cloudState.library[0], { downloadStatus: 'downloading', downloadProgress: 40 }),
    page.cloud.createDownloadEntry(cloudState.library[1], { downloadStatus: 'completed' }),
    page.cloud.createDownloadEntry(cloudState.library[2]),
  ];
  page.cloud.renderCloudPage();
  click(page.dom.cloudWrap.querySelector('[data-cloud-action="toggle-popover"]'));
  const popover = page.dom.cloudWrap.querySelector('[data-cloud-popover]');
  assert.match(popover.textContent, /下载列表 \(3\)/);
  const statuses = Array.from(popover.querySelectorAll('.cloud-popover-status'), (s) => s.textContent);
  assert.deepEqual(statuses, ['下载中 40%', '已完成', '等待中']);
  // The name is markup-escaped, never inserted as markup.
  assert.equal(popover.querySelector('b'), null);
  click(popover.querySelector('[data-cloud-action="clear-downloads"]'));
  assert.equal(cloudState.downloads.length, 0);
  assert.match(page.dom.cloudWrap.querySelector('[data-cloud-popover]').textContent, /暂无下载音效/);
});
