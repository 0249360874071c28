// Downloads that were cut off, stall, grow too large or belong to ids that
// hold quotes; previews answered late; manifest candidates that are pages.
import { test, before, beforeEach, after } from 'node:test';
import assert from 'node:assert/strict';
import { startCloudPage, drain, toastTexts, CDN } from './cloudHarness.mjs';
import { captureConsoleErrors } from '../helpers/pageDom.mjs';

const AWKWARD_ID = 'q"\\x\'1';
const STORED = [
  ['pending', 0, '', 'failed', 0],
  ['downloading', 40, '', 'failed', 0],
  ['failed', 0, '', 'failed', 0],
  ['', 0, '', 'failed', 0],
  ['completed', 100, 'misc/1-done.mp3', 'completed', 100],
  ['downloading', 70, 'misc/1-part.mp3', 'completed', 100],
];
const manifest = {
  categories: [{ category: '搞笑', items: [
    ...STORED.map((_, i) => ({ id: `s${i}`, name: `存${i}`, file: `s/${i}.mp3` })),
    { id: AWKWARD_ID, name: '怪名', file: 'odd.mp3' },
    { id: 'p1', name: '甲', file: 'p/a.mp3' },
    { id: 'p2', name: '乙', file: 'p/b.mp3' },
  ] }],
};
const snapshot = {
  version: 1,
  cloud: {
    downloads: STORED.map(([status, progress, mediaPath], i) => ({
      id: `download-s${i}`, sourceCloudId: `s${i}`, name: `存${i}`, audioUrl: `${CDN}s/${i}.mp3`,
      downloadStatus: status, downloadProgress: progress, mediaPath,
    })),
    downloadedIds: [],
  },
};

let page;
before(async () => {
  page = await startCloudPage({ manifest, snapshot });
  page.routing.setRoute('cloud-sounds');
});

beforeEach(() => {
  page.cloud.setDownloadStallMsForTest(0);
});

after(() => page.cloud.setDownloadStallMsForTest(0));

function downloadButton(cloudId) {
  return [...page.dom.cloudWrap.querySelectorAll('[data-cloud-action="download"]')].find((b) => b.getAttribute('data-cloud-id') === cloudId);
}

test('stored entries come back completed when they have a file, else failed and retryable', () => {
  const entries = page.cloud.cloudState.downloads;
  STORED.forEach(([stored, , , status, progress], i) => {
    const entry = entries.find((e) => e.id === `download-s${i}`);
    assert.deepEqual([entry.downloadStatus, entry.downloadProgress], [status, progress], `stored "${stored}" #${i}`);
  });
  assert.deepEqual([...page.cloud.cloudState.downloadedIds].sort(), ['s4', 's5']);
  // The table offers the retry straight away.
  page.cloud.renderCloudPage();
  assert.equal(downloadButton('s1').textContent, '重试');
});

test('queueing an entry that was cut off by a restart downloads it again into the same entry', async () => {
  globalThis.fetch = async () => new Response(new Uint8Array(10), { headers: { 'Content-Length': '10' } });
  const before = page.cloud.cloudState.downloads.length;
  const entry = page.cloud.queueCloudDownload('s1');
  assert.equal(entry.id, 'download-s1');
  await drain();
  assert.equal(entry.downloadStatus, 'completed');
  assert.equal(page.cloud.cloudState.downloads.length, before);
  assert.ok(page.cloud.cloudState.downloadedIds.has('s1'));
});

// The native download held open: progress can be reported, and it ends as told.
function holdNativeDownload() {
  const held = { requests: [] };
  page.answers.download_cloud_media = ({ request }) => new Promise((resolve, reject) => {
    held.requests.push(request);
    held.progress = (received, contentLength) => page.host.listeners.get('cloud-download-progress')?.({ payload: { downloadId: request.downloadId, received, contentLength } });
    held.fail = reject;
  });
  return held;
}

function popoverTexts() {
  return [...page.dom.cloudWrap.querySelectorAll('.cloud-popover-item')].map((item) => item.textContent.replace(/\s+/g, ' ').trim());
}

test('a download the native side refuses fails with its Chinese text in the toast and the list, and offers a retry', async () => {
  const realDownload = page.answers.download_cloud_media;
  page.cloud.setDownloadStallMsForTest(400);
  const refusals = [
    ['s0', '连接已中断：1 秒未收到数据，请重试。'],
    ['p1', '文件超过 50 MB 上限，已停止下载。'],
    ['p2', '文件不完整：只收到 1258291 / 2097152 字节，请重试。'],
    ['s2', '服务器返回的是网页而不是音频文件，已停止下载。'],
  ];
  try {
    for (const [id, text] of refusals) {
      const held = holdNativeDownload();
      page.cloud.cloudState.showDownloadPopover = true;
      page.cloud.renderCloudPage();
      const entry = page.cloud.queueCloudDownload(id);
      await drain(2);
      assert.equal(held.requests[0].stallMs, 400, 'the page sends its stall limit along');
      held.progress(10, 1000);
      assert.equal(downloadButton(id).textContent, '1%');
      held.fail(text);
      await drain();
      assert.equal(entry.downloadStatus, 'failed', id);
      assert.equal(downloadButton(id).textContent, '重试', id);
      assert.ok(toastTexts(page.document).includes(`${JSON.stringify(entry.name)} 下载失败：${text}`), id);
      assert.ok(popoverTexts().some((row) => row.includes(`失败：${text}`)), id);
    }
    assert.equal(page.cloud.DOWNLOAD_STALL_MS, 30000);
  } finally {
    page.answers.download_cloud_media = realDownload;
    page.cloud.cloudState.showDownloadPopover = false;
  }
});

test('a running download offers a cancel in the download list; a cancel ends it as failed and retryable', async () => {
  const realDownload = page.answers.download_cloud_media;
  const held = holdNativeDownload();
  try {
    page.cloud.cloudState.showDownloadPopover = true;
    page.cloud.renderCloudPage();
    const entry = page.cloud.queueCloudDownload('p1');
    await drain(2);
    held.progress(0, null);
    const cancel = [...page.dom.cloudWrap.querySelectorAll('[data-cloud-action="cancel-download"]')]
      .find((b) => b.getAttribute('data-cloud-id') === 'p1');
    assert.equal(cancel.textContent, '取消下载');
    cancel.dispatchEvent(new page.window.MouseEvent('click', { bubbles: true }));
    await drain();
    assert.deepEqual(page.cancels, [held.requests[0].downloadId]);
    held.fail('已取消下载。');
    await drain();
    assert.equal(entry.downloadStatus, 'failed');
    assert.equal(downloadButton('p1').textContent, '重试');
    assert.ok(toastTexts(page.document).includes('已取消下载 "甲"。'));
    assert.ok(popoverTexts().some((row) => row.includes('失败：已取消下载。')));
    assert.equal(page.dom.cloudWrap.querySelector('[data-cloud-action="cancel-download"]'), null);
  } finally {
    page.answers.download_cloud_media = realDownload;
    page.cloud.cloudState.showDownloadPopover = false;
  }
});

test('progress of an id holding quotes and a backslash reaches its own button', async () => {
  let body;
  const push = (n) => body.enqueue(new Uint8Array(n));
  globalThis.fetch = async () => new Response(new ReadableStream({ start(c) { body = c; } }), { headers: { 'Content-Length': '100' } });
  page.cloud.renderCloudPage();
  const errors = await captureConsoleErrors(async () => {
    page.cloud.queueCloudDownload(AWKWARD_ID);
    await drain(2);
    push(30);
    await drain(2);
  });
  assert.deepEqual(errors, []);
  assert.equal(downloadButton(AWKWARD_ID).textContent, '30%');
  push(70);
  body.close();
  await drain();
  assert.equal(downloadButton(AWKWARD_ID), undefined);
  const row = [...page.dom.cloudWrap.querySelectorAll('[data-cloud-row]')].find((r) => r.getAttribute('data-cloud-row') === AWKWARD_ID);
  assert.equal(row.querySelector('.cloud-actions button:last-child').textContent, '已下载');
});

test('the preview keeps the last choice when an earlier one resolves later', async () => {
  const { cloudState } = page.cloud;
  const slow = cloudState.downloads.find((e) => e.id === 'download-s4');
  const fast = cloudState.downloads.find((e) => e.id === 'download-s5');
  let releaseSlow;
  const read = page.answers?.read_audio_file_base64;
  // The first file read waits; the second answers at once.
  page.answers.read_audio_file_base64 = ({ request }) => {
    if (request.path.includes('done')) return new Promise((resolve) => { releaseSlow = () => resolve({ base64: 'AAAA' }); });
    return { base64: 'BBBB' };
  };
  try {
    page.cloud.syncCloudCurrent(slow, true);
    await drain(2);
    await page.cloud.syncCloudCurrent(fast, true);
    releaseSlow?.();
    await drain();
    assert.equal(cloudState.currentId, fast.id);
    assert.match(page.cloudAudio.src, /BBBB/);
  } finally {
    page.answers.read_audio_file_base64 = read;
  }
});

test('a manifest candidate answered with the start page is skipped without a decryption warning', async () => {
  const { loadCloudManifest } = page.cloud;
  const realInvoke = page.answers.read_cloud_manifest_encrypted;
  page.answers.read_cloud_manifest_encrypted = () => { throw new Error('cloud manifest not found'); };
  globalThis.fetch = async () => new Response('<!doctype html><html></html>', { headers: { 'Content-Type': 'text/html' } });
  const warnings = [];
  const original = console.warn;
  console.warn = () => {};
  try {
    const errors = await captureConsoleErrors(async () => {
      assert.equal(await loadCloudManifest(), null);
    });
    warnings.push(...errors.filter(([first]) => String(first).startsWith('Decryption failed')));
  } finally {
    console.warn = original;
    page.answers.read_cloud_manifest_encrypted = realInvoke;
  }
  assert.deepEqual(warnings, []);
});
