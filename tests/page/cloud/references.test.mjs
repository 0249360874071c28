import { test, before, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { startCloudPage, drain, CDN, MEDIA_ROOT } from './cloudHarness.mjs';
import { importUi } from '../helpers/pageDom.mjs';

const ORIGIN_X = 'http://cdn.pellow.invalid/pellow_desk/x/gone.mp3';
let page;
let bgm;

before(async () => {
  page = await startCloudPage();
  bgm = await importUi('bgm/index.js');
});

beforeEach(() => {
  const { cloudState } = page.cloud;
  cloudState.downloads = [];
  cloudState.downloadedIds = new Set();
  for (const id of Object.keys(page.store.soundsByCategory)) {
    page.store.soundsByCategory[id].splice(0, Infinity, ...page.store.createEmptySlotList());
  }
  bgm.bgmState.playlist = [];
});

function placeSlot(categoryId, payload) {
  assert.equal(page.store.insertSoundPayloadIntoCategory(categoryId, payload), true);
  return page.store.soundsByCategory[categoryId].find((slot) => slot.name === payload.name);
}

test('repair appends a completed entry for a referenced cloud id that has a file, whatever the scheme case', () => {
  const slot = placeSlot('host', { name: '丢失', src: 'CLOUD://x9', mediaPath: 'misc/17000-gone.mp3', originAudioUrl: ORIGIN_X, duration: 3 });
  assert.equal(page.cloud.reconcileCloudDownloadsFromReferences(), true);
  const [entry] = page.cloud.cloudState.downloads;
  assert.equal(entry.id, 'download-restored-x9');
  assert.equal(entry.sourceCloudId, 'x9');
  assert.equal(entry.downloadStatus, 'completed');
  assert.equal(entry.downloadProgress, 100);
  assert.equal(entry.mediaPath, 'misc/17000-gone.mp3');
  assert.equal(entry.filePath, `${MEDIA_ROOT}/misc/17000-gone.mp3`);
  assert.equal(entry.originAudioUrl, ORIGIN_X);
  assert.equal(entry.name, '丢失');
  assert.equal(entry.importedCount, 1);
  assert.equal(entry.targetCategory, 'host');
  assert.ok(page.cloud.cloudState.downloadedIds.has('x9'));
  assert.equal(slot.filePath, entry.filePath);
  // A second run finds nothing left to change.
  assert.equal(page.cloud.reconcileCloudDownloadsFromReferences(), false);
});

test('repair without any local file leaves a pending entry and gives the slot the library address', () => {
  const slot = placeSlot('diy', { name: '哈', src: 'cloud://c1' });
  page.cloud.reconcileCloudDownloadsFromReferences();
  const [entry] = page.cloud.cloudState.downloads;
  assert.equal(entry.downloadStatus, 'pending');
  assert.equal(entry.originAudioUrl, `${CDN}laugh/haha.mp3`);
  assert.equal(slot.originAudioUrl, `${CDN}laugh/haha.mp3`);
  assert.equal(page.cloud.cloudState.downloadedIds.size, 0);
});

test('usage counts every slot and track; the last slot names the preferred category', () => {
  placeSlot('host', { name: '一', src: 'cloud://c2' });
  placeSlot('diy', { name: '二', src: 'cloud://c2' });
  bgm.bgmState.playlist.push(bgm.createBgmTrack('三', { src: 'cloud://c2' }));
  const info = page.cloud.getCloudUsageInfo('c2');
  assert.equal(info.usageCount, 3);
  assert.equal(info.preferredTargetCategory, 'diy');
  assert.equal(info.displayName, '一');
  assert.deepEqual(info.details.map((d) => d.targetLabel), ['主持', 'DIY', '背景音乐']);
  assert.deepEqual(page.cloud.getCloudUsageInfo('unused'), {
    cloudId: 'unused', displayName: '', usageCount: 0, locations: [], details: [], preferredTargetCategory: 'diy',
  });
});

test('a lost file is fetched again, saved, and given to every reference and the download list', async () => {
  const a = placeSlot('host', { name: '丢', src: 'cloud://x9', originAudioUrl: ORIGIN_X });
  const b = placeSlot('diy', { name: '丢2', src: 'cloud://x9', originAudioUrl: ORIGIN_X });
  globalThis.fetch = async (address) => (address === ORIGIN_X ? new Response(new Uint8Array([7, 7])) : new Response('', { status: 404 }));
  const answer = await page.cloud.redownloadCloudItemToLocal(a, 'sound');
  assert.match(answer.mediaPath, /^sounds\/\d+-gone\.mp3$/);
  // A press waits for this download: its whole time is bounded by the stall limit.
  assert.deepEqual([page.saved.at(-1).url, page.saved.at(-1).deadlineMs], [ORIGIN_X, page.cloud.DOWNLOAD_STALL_MS]);
  for (const slot of [a, b]) {
    assert.equal(slot.mediaPath, answer.mediaPath);
    assert.equal(slot.filePath, answer.filePath);
    assert.equal(slot.originAudioUrl, ORIGIN_X);
  }
  const [entry] = page.cloud.cloudState.downloads;
  assert.equal(entry.id, 'download-restored-x9');
  assert.equal(entry.importedCount, 2);
  assert.equal(entry.downloadStatus, 'completed');
  assert.ok(page.cloud.cloudState.downloadedIds.has('x9'));

  globalThis.fetch = async () => new Response('', { status: 410 });
  await assert.rejects(page.cloud.redownloadCloudItemToLocal(a, 'sound'), /^Error: cloud_restore_failed:服务器返回错误（HTTP 410），未能下载。$/);
  assert.equal(await page.cloud.redownloadCloudItemToLocal({ name: 'plain' }), null);
});

test('the cloud section survives a save and a load; stored local paths are rebuilt from the media path', async () => {
  const { cloudState } = page.cloud;
  cloudState.downloads = [page.cloud.createDownloadEntry(cloudState.library[0], {
    downloadStatus: 'completed', downloadProgress: 100, mediaPath: 'misc/1700000000001-haha.mp3', filePath: '/etc/passwd',
  })];
  cloudState.downloadedIds = new Set(['c1']);
  cloudState.library[0].targetCategory = 'host';
  cloudState.volume = 33;
  const snapshot = page.store.collectStoreSnapshot();
  const stored = JSON.parse(JSON.stringify(snapshot.cloud));
  assert.equal(stored.downloads[0].durationText, undefined);
  assert.equal(stored.downloads[0].sourceFileName, undefined);
  assert.deepEqual(stored.libraryMeta.c1, { targetCategory: 'host', downloads: cloudState.library[0].downloads });

  cloudState.downloads = [];
  cloudState.volume = 58;
  cloudState.library[0].targetCategory = 'diy';
  const { restoreSection } = await importUi('store/snapshotSections.js');
  restoreSection('cloud', stored);
  await drain(1);
  const [entry] = cloudState.downloads;
  assert.equal(entry.filePath, `${MEDIA_ROOT}/misc/1700000000001-haha.mp3`);
  assert.equal(entry.durationText, '00:02');
  assert.equal(entry.sourceFileName, 'haha.mp3');
  assert.equal(cloudState.volume, 33);
  assert.equal(cloudState.library[0].targetCategory, 'host');
  assert.deepEqual([...cloudState.downloadedIds], ['c1']);
});

test('downloading into the target category fills a slot, queues the file and counts the import', async () => {
  const { cloudState } = page.cloud;
  globalThis.fetch = async () => new Response(new Uint8Array([1]));
  cloudState.library[0].targetCategory = 'host';
  const downloadsBefore = cloudState.library[0].downloads;
  assert.equal(page.cloud.importCloudItem('c1'), true);
  const slot = page.store.soundsByCategory.host.find((s) => s.name === '哈哈哈');
  assert.equal(slot.src, 'cloud://c1');
  assert.equal(slot.originAudioUrl, `${CDN}laugh/haha.mp3`);
  const [entry] = cloudState.downloads;
  assert.equal(entry.importedCount, 1);
  assert.equal(entry.lastImportCategory, 'host');
  assert.equal(cloudState.library[0].downloads, downloadsBefore + 1);
  await drain();
  assert.equal(entry.downloadStatus, 'completed');
  // Set again from the download list: the local file is used now.
  assert.equal(page.cloud.importDownloadItem(entry.id), true);
  const second = page.store.soundsByCategory.host.filter((s) => s.src === 'cloud://c1')[1];
  assert.equal(second.mediaPath, entry.mediaPath);
  assert.equal(entry.importedCount, 2);
  assert.equal(page.cloud.importDownloadItem('unknown'), false);
});

test('a full target category refuses the set and says so', async () => {
  const { cloudState } = page.cloud;
  const { MAX_PER_CATEGORY } = await importUi('shell/constants.js');
  const list = page.store.soundsByCategory.diy;
  let n = 0;
  while (list.length < MAX_PER_CATEGORY || list.some(page.store.isBlankSlot)) {
    assert.equal(page.store.insertSoundPayloadIntoCategory('diy', { name: `满${n}` }), true);
    n += 1;
  }
  cloudState.library[1].targetCategory = 'diy';
  assert.equal(page.cloud.importCloudItem('c2'), false);
  assert.equal(cloudState.downloads.length, 0);
  const toasts = Array.from(page.document.querySelectorAll('#toast-container .toast-item'), (t) => t.textContent);
  assert.ok(toasts.includes('未能下载到 DIY，目标分类可能已满。'));
});

test('removing an entry keeps the downloaded ids and the file', () => {
  const { cloudState } = page.cloud;
  const entry = page.cloud.createDownloadEntry(cloudState.library[0], { downloadStatus: 'completed', mediaPath: 'misc/1700000000002-a.mp3' });
  cloudState.downloads = [entry];
  cloudState.downloadedIds = new Set(['c1']);
  page.cloud.removeDownloadItem('nope');
  assert.equal(cloudState.downloads.length, 1);
  page.cloud.removeDownloadItem(entry.id);
  assert.equal(cloudState.downloads.length, 0);
  assert.ok(cloudState.downloadedIds.has('c1'));
  assert.equal(page.host.log.some((e) => e.kind === 'invoke' && /delete|remove/.test(e.command)), false);
});
