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

// A body that sends its first chunk and then nothing.
function stallingResponse(first, headers = {}) {
  return new Response(new ReadableStream({ start(c) { c.enqueue(first); } }), { headers });
}

test('a download that stops sending fails after the stall limit and offers a retry', async () => {
  page.cloud.setDownloadStallMsForTest(400);
  globalThis.fetch = async () => stallingResponse(new Uint8Array(10), { 'Content-Length': '1000' });
  page.cloud.renderCloudPage();
  const entry = page.cloud.queueCloudDownload('s0');
  await drain(2);
  assert.equal(downloadButton('s0').textContent, '1%');
  await new Promise((resolve) => { setTimeout(resolve, 700); });
  await drain();
  assert.equal(entry.downloadStatus, 'failed');
  assert.equal(downloadButton('s0').textContent, '重试');
  assert.ok(toastTexts(page.document).includes('"存0" 下载失败：连接已中断：1 秒未收到数据，请重试。'));
  assert.equal(page.cloud.DOWNLOAD_STALL_MS, 30000);
});

test('a server that never answers is a stall too', async () => {
  page.cloud.setDownloadStallMsForTest(40);
  globalThis.fetch = (url, { signal }) => new Promise((_, reject) => signal.addEventListener('abort', () => reject(signal.reason)));
  const entry = page.cloud.queueCloudDownload('s2');
  await new Promise((resolve) => { setTimeout(resolve, 120); });
  await drain();
  assert.equal(entry.downloadStatus, 'failed');
});

const CAP = 50 * 1024 * 1024;

test('a body above 50 MiB is refused by its declared length or, without one, as soon as the count passes the cap', async () => {
  const cases = [
    { id: 'p1', headers: { 'Content-Length': String(CAP + 1) }, chunks: 0 },
    { id: 'p2', headers: {}, chunks: 6 },
  ];
  for (const { id, headers, chunks } of cases) {
    let pulled = 0;
    const piece = new Uint8Array(10 * 1024 * 1024);
    globalThis.fetch = async () => new Response(new ReadableStream({
      pull(c) {
        pulled += 1;
        if (pulled > 20) c.close();
        else c.enqueue(piece);
      },
    }), { headers });
    const savedBefore = page.saved.length;
    const entry = page.cloud.queueCloudDownload(id);
    await drain();
    assert.equal(entry.downloadStatus, 'failed', id);
    assert.equal(page.saved.length, savedBefore, `${id}: nothing saved`);
    assert.ok(pulled <= chunks + 2, `${id}: stopped reading after ${pulled} chunks`);
    assert.ok(toastTexts(page.document).some((t) => t.includes('文件超过 50 MB 上限')), id);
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
