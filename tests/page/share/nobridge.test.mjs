// Without the native side the page makes the plain bundle itself and hands
// it to the web view's download mechanism.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { startSharePage, soundItem, fillCategory } from './shareHarness.mjs';

const page = await startSharePage({ bridge: false });
const { document, share, store, window } = page;
const banner = () => document.querySelector('#share-wrap .share-banner')?.textContent ?? '';

test('the plain bundle is downloaded, without audio data and without empty groups', async () => {
  fillCategory(store, 'hm', [soundItem(store, 'clap', { mediaPath: 'sounds/1-clap.wav', part_shortcut: 'Ctrl+1' })]);
  fillCategory(store, 'game', []);
  for (const id of Object.keys(share.shareState.exportSelections)) share.shareState.exportSelections[id] = ['hm', 'game'].includes(id);
  share.shareState.includeShortcuts = false;
  const blobs = [];
  window.URL.createObjectURL = (blob) => { blobs.push(blob); return 'blob:pellow://app/1'; };
  window.URL.revokeObjectURL = () => {};
  globalThis.URL.createObjectURL = window.URL.createObjectURL;
  globalThis.URL.revokeObjectURL = window.URL.revokeObjectURL;
  const downloads = [];
  window.HTMLAnchorElement.prototype.click = function click() { downloads.push(this.download); };

  share.openShareMode('export');
  share.goShareStep(1);
  await share.chooseShareExportDirectory();
  assert.equal(banner(), '当前环境不支持原生目录选择。');
  share.goShareStep(1);
  assert.equal(share.shareState.step, 2);
  await share.triggerBundleDownload();

  assert.equal(banner(), '导出完成，文件已通过下载机制生成。');
  assert.match(downloads[0], /^pellow_music_backup_\d{8}_\d{6}_\d{3}\.pellow$/);
  const text = await blobs[0].text();
  const bundle = JSON.parse(text);
  assert.ok(text.startsWith('{\n  "app": "pellow_desk"'));
  assert.deepEqual(Object.keys(bundle), ['app', 'format', 'version', 'createdAt', 'includeShortcuts', 'entries']);
  assert.deepEqual(bundle.entries.map((entry) => [entry.id, entry.count]), [['hm', 1]]);
  assert.deepEqual([bundle.entries[0].items[0].mediaPath, bundle.entries[0].items[0].part_shortcut], ['sounds/1-clap.wav', '']);
  assert.equal(document.querySelector('a[download]'), null);
});
