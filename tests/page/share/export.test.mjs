// Exporting: what the manifest says about each kind of item, the flow's
// steps and banners, and the stored settings of the page.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  startSharePage, drain, until, clickOn, changeOn, soundItem, fillCategory, MEDIA_ROOT,
} from './shareHarness.mjs';

const written = [];
let writerAnswer = (args) => ({ filePath: `${args.request.directory}/${args.request.fileName}.pellow` });
const page = await startSharePage({
  answers: {
    pick_export_directory: () => '/home/u/导出 备份 ',
    save_share_bundle_package: (args) => {
      written.push(args.request);
      return writerAnswer(args);
    },
  },
});
const { document, share, store, bgm, state } = page;
const { recorderState } = await import('../../../ui/js/recorder/recorderState.js');
const { syncShareExportSelections } = await import('../../../ui/js/share/shareTargets.js');
const wrap = () => document.getElementById('share-wrap');
const banner = () => wrap().querySelector('.share-banner')?.textContent ?? '';
const button = (action) => wrap().querySelector(`[data-share-action="${action}"]`);

function selectOnly(ids) {
  for (const id of Object.keys(share.shareState.exportSelections)) share.shareState.exportSelections[id] = ids.includes(id);
}

test('each kind of item travels its own way, and empty groups are left out', async () => {
  const builtin = store.getCategoryList('host').find((slot) => slot.name);
  fillCategory(store, 'hm', [
    soundItem(store, 'clap', { mediaPath: 'sounds/1-clap.wav', filePath: '', part_shortcut: 'Ctrl+1', global_shortcut: 'Alt+1' }),
    soundItem(store, 'rain', { src: 'cloud://c42', originAudioUrl: 'https://cdn.example/rain.mp3', mediaPath: 'sounds/2-rain.mp3' }),
    soundItem(store, 'web', { src: 'web.mp3', audioUrl: 'https://example.org/web.mp3' }),
    builtin,
  ]);
  fillCategory(store, 'game', []);
  selectOnly(['hm', 'game']);
  share.shareState.includeShortcuts = false;
  const { manifest, attachments } = await share.buildShareBundlePackage();
  share.shareState.includeShortcuts = true;

  assert.equal(manifest.format, 'pellow-bundle-manifest-v2');
  assert.deepEqual(manifest.entries.map((entry) => [entry.id, entry.count]), [['hm', 4]]);
  const [local, cloud, direct, clip] = manifest.entries[0].items;
  assert.deepEqual([local.sourceKind, cloud.sourceKind, direct.sourceKind, clip.sourceKind], ['local', 'cloud', 'direct', 'builtin']);
  assert.deepEqual([local.part_shortcut, local.global_shortcut], ['', '']);
  assert.deepEqual(attachments, [{
    id: local.local.attachmentId, kind: 'sound', sourcePath: `${MEDIA_ROOT}/sounds/1-clap.wav`, fileName: '1-clap.wav', mimeType: 'audio/wav',
  }]);
  assert.match(local.local.attachmentId, /^asset-\d+-[0-9a-f]{6}$/);
  assert.deepEqual([local.mediaPath, local.filePath, local.audioUrl], ['', '', '']);
  assert.deepEqual(cloud.cloud, { sourceCloudId: 'c42', cloudUrl: 'https://cdn.example/rain.mp3', mediaPath: 'sounds/2-rain.mp3', originalFileName: '2-rain.mp3' });
  assert.equal(cloud.src, 'cloud://c42');
  assert.equal(direct.audioUrl, 'https://example.org/web.mp3');
  assert.equal(clip.builtin.src, builtin.src);
  assert.equal(clip.mediaPath, '');
});

test('recordings without an id get one; the playlist goes whole', async () => {
  recorderState.history.splice(0, Infinity, { name: '', mediaPath: '', duration: 'x' });
  bgm.bgmState.playlist = [bgm.createBgmTrack('song', { mediaPath: 'bgm/1-song.mp3' })];
  selectOnly(['bgm', 'recordings']);
  const { manifest, attachments } = await share.buildShareBundlePackage();
  const [music, recordings] = manifest.entries;
  assert.equal(music.items[0].sourceKind, 'local');
  assert.equal(attachments[0].kind, 'bgm');
  const recording = recordings.items[0];
  assert.match(recording.id, /^rec-\d+-[0-9a-f]{6}$/);
  assert.deepEqual([recording.name, recording.src, recording.duration, recording.sourceKind], ['未命名录音', 'recording.webm', 0, 'direct']);
  recorderState.history.length = 0;
  bgm.bgmState.playlist = [];
});

test('the flow asks for a folder first, writes once, and shows the written path', async () => {
  fillCategory(store, 'hm', [soundItem(store, 'clap', { mediaPath: 'sounds/1-clap.wav' })]);
  selectOnly(['hm']);
  clickOn(document, '[data-share-mode="export"]');
  assert.equal(wrap().querySelector('.share-step.active .share-step-label').textContent, '选择分类');
  clickOn(document, '[data-share-action="next-step"]');
  assert.equal(button('next-step').disabled, true);
  share.goShareStep(1);
  assert.equal(banner(), '请先选择导出目录。');
  assert.equal(share.shareState.step, 1);

  clickOn(document, '[data-share-action="choose-export-directory"]');
  await drain();
  assert.equal(share.shareState.exportDirectory, '/home/u/导出 备份');
  assert.equal(banner(), '');
  clickOn(document, '[data-share-action="next-step"]');
  assert.match(wrap().textContent, /最终路径：\/home\/u\/导出 备份\/pellow_music_backup_\d{8}_\d{6}_\d{3}\.pellow/);

  clickOn(document, '[data-share-action="confirm-export"]');
  await until(() => !share.shareState.exporting);
  assert.equal(written.length, 1);
  const request = written[0];
  assert.equal(request.directory, '/home/u/导出 备份');
  assert.match(request.fileName, /^pellow_music_backup_\d{8}_\d{6}_\d{3}\.pellow$/);
  assert.equal(JSON.parse(request.manifestJson).entries[0].items[0].name, 'clap');
  assert.deepEqual(Object.keys(request.attachments[0]), ['id', 'kind', 'sourcePath', 'fileName', 'mimeType']);
  assert.equal(banner(), `导出完成：/home/u/导出 备份/${request.fileName}.pellow`);
  assert.equal(button('confirm-export').textContent, '导出完成');
  assert.equal(button('confirm-export').disabled, true);

  await share.triggerBundleDownload();
  assert.equal(written.length, 1);
});

test('a refused write shows the writer\'s text and lets the user try again', async () => {
  writerAnswer = () => Promise.reject('同名导出包已存在，请更换文件名或目录。');
  share.openShareMode('export');
  share.shareState.step = 2;
  const originalError = console.error;
  console.error = () => {};
  try {
    await share.triggerBundleDownload();
  } finally {
    console.error = originalError;
  }
  assert.equal(banner(), '同名导出包已存在，请更换文件名或目录。');
  assert.equal(wrap().querySelector('.share-banner').classList.contains('share-banner-error'), true);
  assert.equal(button('confirm-export').disabled, false);
  writerAnswer = (args) => ({ filePath: `${args.request.directory}/${args.request.fileName}` });
});

test('category names are shown as text, and the selections follow the categories', () => {
  store.categories.push(store.cloneCategoryConfig({ id: 'x"><img src=x onerror=alert(1)>', name: '<b>坏</b>' }, 9));
  share.openShareMode('export');
  const row = [...wrap().querySelectorAll('.share-target-row')].find((element) => element.textContent === '<b>坏</b>');
  assert.ok(row);
  assert.equal(wrap().querySelector('img'), null);
  assert.equal(row.querySelector('input').getAttribute('data-share-export'), 'x"><img src=x onerror=alert(1)>');
  changeOn(document, '[data-share-export="hm"]', (input) => { input.checked = false; });
  assert.equal(share.shareState.exportSelections.hm, false);
  store.categories.pop();
  syncShareExportSelections();
  assert.equal(Object.hasOwn(share.shareState.exportSelections, 'x"><img src=x onerror=alert(1)>'), false);
  assert.equal(share.shareState.exportSelections.recordings, false);
});

test('the stored share section brings back folder, selections and the shortcut flag', async () => {
  const { collectStoreSnapshot, hydrateStoredSnapshot } = store;
  share.shareState.exportDirectory = '/data/out';
  share.shareState.includeShortcuts = false;
  share.shareState.exportSelections.game = false;
  const snapshot = collectStoreSnapshot();
  assert.deepEqual(snapshot.share.exportDirectory, '/data/out');
  share.shareState.exportDirectory = '';
  share.shareState.includeShortcuts = true;
  share.shareState.exportSelections.game = true;
  hydrateStoredSnapshot(JSON.parse(JSON.stringify(snapshot)));
  assert.equal(share.shareState.exportDirectory, '/data/out');
  assert.equal(share.shareState.includeShortcuts, false);
  assert.equal(share.shareState.exportSelections.game, false);
  assert.ok(state);
});
