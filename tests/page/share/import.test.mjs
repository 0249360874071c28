// Importing: recognising and opening bundles, mapping groups to targets,
// placing items in append and replace modes, restoring their audio, and
// showing bundle text as text.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  startSharePage, drain, until, clickOn, changeOn, encipherBundle, bundleFile, soundItem, fillCategory, MEDIA_ROOT,
} from './shareHarness.mjs';

const CLOUD_FILE = `${MEDIA_ROOT}/sounds/9-rain.mp3`;
const page = await startSharePage({ files: { [CLOUD_FILE]: Buffer.from('rain-bytes') } });
const { document, share, store, bgm, saved, state } = page;
const wrap = () => document.getElementById('share-wrap');
const { shareState } = share;
const { recorderState } = await import('../../../ui/js/recorder/recorderState.js');

const plainItem = (name, fields = {}) => ({ name, src: `${name}.mp3`, mediaPath: '', type: 'sound', ...fields });
const entry = (id, title, items, type = 'sound') => ({ id, title, type, count: items.length, items });
const plain = (entries) => JSON.stringify({ app: 'pellow_desk', format: 'pellow-bundle', version: 1, includeShortcuts: true, entries });

async function load(text, name) {
  share.openShareMode('import');
  await share.loadShareBundleFile(bundleFile(text, name));
}

async function run() {
  shareState.step = 2;
  await share.applyImportedBundle();
}

const names = (list) => list.filter((slot) => slot.name).map((slot) => slot.name);

test('an enciphered bundle opens with the shared pass phrase, Chinese titles included', async () => {
  const manifest = { format: 'pellow-bundle-manifest-v2', entries: [entry('host', '主持 “精选”', [plainItem('掌声')])] };
  await load(await encipherBundle(manifest, [{ id: 'a1', data: 'QQ==' }, { data: 'no id' }]), '备份.pellow');
  assert.deepEqual(shareState.importBundle, manifest);
  assert.deepEqual(Object.keys(shareState.importAttachments), ['a1']);
  assert.equal(shareState.message, '已载入 备份.pellow，共 1 个分组。');
  assert.equal(shareState.importMappings.host, 'host');
  assert.equal(shareState.importModes.host, 'append');
});

test('files that cannot be opened leave no bundle and say why', async (t) => {
  const wrongKey = await encipherBundle({ entries: [] }, [], 'another-pass-phrase-24ch');
  const cases = [
    // The parser's English stays out of the page.
    ['not json', '导入包解析失败。'],
    ['{"format":"other"}', '文件内容不符合 .pellow 结构'],
    ['{"format":"pellow-bundle-v2","manifest":"QQ==","crypto":{"salt":"","iv":"QQ=="}}', '备份包缺少可解密的关系信息。'],
    [wrongKey, null],
  ];
  for (const [text, expected] of cases) {
    await t.test(expected ?? 'wrong pass phrase', async () => {
      await load(plain([entry('host', 'x', [])]));
      await share.loadShareBundleFile(bundleFile(text));
      assert.equal(shareState.importBundle, null);
      assert.ok(shareState.message);
      if (expected) assert.ok(shareState.message.includes(expected), shareState.message);
    });
  }
});

test('a plain bundle keeps addresses and media paths; an unknown id maps to a new category', async () => {
  fillCategory(store, 'hm', []);
  const items = [plainItem('鼓', { mediaPath: 'sounds/1-drum.mp3', audioUrl: 'https://example.org/d.mp3' })];
  await load(plain([entry('other-machine', '  很长的分组标题超过十个字符  ', items)]), 'p.pellow');
  const [only] = shareState.importBundle.entries;
  assert.equal(shareState.importMappings['other-machine'], '__new__:other-machine');
  assert.equal(share.shareState.step, 0);
  shareState.step = 1;
  page.pageHooks.renderSharePage();
  assert.equal(wrap().querySelector('[data-share-import-target] option').textContent, '新建分类（很长的分组标题超过十）');
  assert.equal(wrap().querySelector('[data-share-import-mode]').disabled, true);
  await run();
  const created = store.categories.at(-1);
  assert.equal(created.name, '很长的分组标题超过十');
  const [slot] = store.getCategoryList(created.id);
  assert.equal(slot.mediaPath, 'sounds/1-drum.mp3');
  assert.equal(only.items[0].audioUrl, 'https://example.org/d.mp3');
  assert.equal(share.shareState.exportSelections[created.id], true);
});

test('new categories get free names: "主持 2", "主持 3", and 8 characters + " 2" for a taken 10-character name', () => {
  const before = store.categories.length;
  assert.equal(share.createImportedCategory('主持').name, '主持 2');
  assert.equal(share.createImportedCategory(' 主持 ').name, '主持 3');
  assert.equal(share.createImportedCategory('很长的分组标题超过十个字').name, '很长的分组标题超 2');
  assert.equal(share.createImportedCategory('').name, '导入分类');
  const made = store.categories.slice(before);
  assert.ok(made.every((category) => /^import-\d+-[0-9a-f]{6}$/.test(category.id) && category.visible));
  assert.equal(store.getCategoryList(made[0].id).length, 40);
  store.categories.splice(before);
});

test('50 items fill a new category\'s 40 slots and append 10 more', async () => {
  const items = Array.from({ length: 50 }, (_, i) => plainItem(`s${i}`));
  await load(plain([entry('fresh', '五十', items)]));
  await run();
  const list = store.getCategoryList(store.categories.at(-1).id);
  assert.equal(list.length, 50);
  assert.deepEqual(names(list), items.map((item) => item.name));
  assert.match(shareState.message, /^导入完成，已处理 50\/50 项，成功导入 50 项。\n五十 -> 新建分类（五十）：成功 50 项$/);
  assert.equal(wrap().querySelector('[data-share-action="confirm-import"]').textContent, '导入完成');
});

test('append into a nearly full category places 5 and skips the rest; replace empties first', async () => {
  const full = Array.from({ length: 121 }, (_, i) => soundItem(store, `old${i}`));
  fillCategory(store, 'game', full, 126);
  const items = Array.from({ length: 8 }, (_, i) => plainItem(`new${i}`));
  await load(plain([entry('game', '游戏', items)]));
  const savedHint = state.saveDiyTimes;
  await run();
  assert.equal(names(store.getCategoryList('game')).length, 126);
  assert.equal(shareState.message, '导入完成，已处理 8/8 项，成功导入 5 项，跳过 3 项。\n'
    + '游戏 -> 游戏（追加）：成功 5 项，跳过 3 项，目标分类已满，超出部分未导入。');
  assert.equal(state.saveDiyTimes, savedHint + 5);

  fillCategory(store, 'life', Array.from({ length: 60 }, (_, i) => soundItem(store, `old${i}`)), 60);
  const oldIndexes = store.getCategoryList('life').map((slot) => slot.index);
  await load(plain([entry('life', '生活', items.slice(0, 2))]));
  changeOn(document, 'body', () => {});
  shareState.step = 1;
  page.pageHooks.renderSharePage();
  changeOn(document, '[data-share-import-mode="life"]', (select) => { select.value = 'replace'; });
  assert.equal(shareState.importModes.life, 'replace');
  await run();
  const list = store.getCategoryList('life');
  assert.equal(list.length, 60);
  assert.deepEqual(names(list), ['new0', 'new1']);
  assert.ok(list.every((slot) => !oldIndexes.includes(slot.index)));
});

test('a playlist imported again gets new identities; no shortcuts when they are not wanted', async () => {
  bgm.bgmState.playlist = [bgm.createBgmTrack('曲', { mediaPath: 'bgm/1-a.mp3' })];
  const [existing] = bgm.bgmState.playlist;
  const track = { ...plainItem('曲', { mediaPath: 'bgm/1-a.mp3' }), type: 'bgm', index: existing.index, part_shortcut: 'Ctrl+K', global_shortcut: 'Alt+K' };
  await load(plain([entry('bgm', '背景音乐', [track], 'bgm')]), 'list.pellow');
  changeOn(document, '[name="import-shortcuts"][value="no"]', (radio) => { radio.checked = true; });
  assert.equal(shareState.includeShortcuts, false);
  await run();
  const imported = bgm.bgmState.playlist[1];
  assert.notEqual(imported.index, existing.index);
  assert.deepEqual([imported.name, imported.part_shortcut, imported.global_shortcut], ['曲', '', '']);
  shareState.includeShortcuts = true;
  bgm.bgmState.playlist = [];
});

test('carried audio becomes a media file; a cloud sound is copied from the local media folder', async () => {
  const items = [
    { ...plainItem('拍手'), sourceKind: 'local', local: { attachmentId: 'a1', kind: 'sound', originalFileName: 'clap.wav' } },
    { ...plainItem('雨'), src: 'cloud://c9', sourceKind: 'cloud', cloud: { sourceCloudId: 'c9', cloudUrl: '', mediaPath: 'sounds/9-rain.mp3', originalFileName: 'rain.mp3' } },
  ];
  const text = await encipherBundle({ entries: [entry('makeLaugh', '搞笑', items)] }, [
    { id: 'a1', kind: 'sound', fileName: 'clap.wav', mimeType: 'audio/wav', data: Buffer.from('clap-bytes').toString('base64') },
  ]);
  fillCategory(store, 'makeLaugh', []);
  saved.length = 0;
  await load(text);
  await run();
  assert.deepEqual(saved.map((request) => [request.kind, request.filename, Buffer.from(request.bytes).toString()]), [
    ['sound', 'clap.wav', 'clap-bytes'],
    ['sound', 'rain.mp3', 'rain-bytes'],
  ]);
  const [clap, rain] = store.getCategoryList('makeLaugh');
  assert.deepEqual([clap.name, clap.mediaPath], ['拍手', saved[0].mediaPath]);
  assert.deepEqual([rain.src, rain.mediaPath], ['cloud://c9', saved[1].mediaPath]);
});

test('a cloud sound without a local copy is downloaded on the native cloud road, and its refusal ends the run in Chinese', async () => {
  const downloads = [];
  let refusal = null;
  page.host.invoke = ((invoke) => (command, args) => {
    if (command !== 'download_cloud_media') return invoke(command, args);
    downloads.push(args.request);
    if (refusal) return Promise.reject(refusal);
    return Promise.resolve({ mediaPath: 'sounds/5-rain.mp3', filePath: `${MEDIA_ROOT}/sounds/5-rain.mp3` });
  })(page.host.invoke.bind(page.host));
  globalThis.fetch = async () => { throw new Error('the page must not fetch a cloud sound itself'); };
  const items = [{ ...plainItem('雨'), src: 'cloud://c9', sourceKind: 'cloud', cloud: { sourceCloudId: 'c9', cloudUrl: 'https://cdn.example/rain.mp3', originalFileName: 'rain.mp3' } }];
  const bundle = await encipherBundle({ entries: [entry('makeLaugh', '搞笑', items)] }, []);
  fillCategory(store, 'makeLaugh', []);
  await load(bundle);
  await run();
  assert.deepEqual(downloads.map(({ url, kind, filename }) => [url, kind, filename]), [['https://cdn.example/rain.mp3', 'sound', 'rain.mp3']]);
  assert.equal(store.getCategoryList('makeLaugh')[0].mediaPath, 'sounds/5-rain.mp3');

  refusal = '服务器返回了空文件，未能下载。';
  fillCategory(store, 'makeLaugh', []);
  await load(bundle);
  await run();
  assert.match(shareState.message, /下载 雨 失败：服务器返回了空文件，未能下载。/);
});

test('large attachments stay in the file until imported and arrive whole, each its own file', async () => {
  const patterned = (size, seed) => {
    const bytes = Buffer.alloc(size);
    for (let i = 0; i < bytes.length; i += 1) bytes[i] = (i * seed + (i >> 9)) & 255;
    return bytes;
  };
  // Sizes around the decoding slice: one more, one group less, and a small one.
  const long = patterned(7 * 1024 * 1024 + 5, 31);
  const edge = patterned(3 * 1024 * 1024 - 3, 7);
  const items = [
    { ...plainItem('长'), sourceKind: 'local', local: { attachmentId: 'big', kind: 'bgm' } },
    { ...plainItem('边'), sourceKind: 'local', local: { attachmentId: 'edge' } },
    { ...plainItem('短'), sourceKind: 'local', local: { attachmentId: 'small' } },
  ];
  fillCategory(store, 'diy', []);
  const attachments = [
    { id: 'big', fileName: 'long.mp3', data: long.toString('base64') },
    { id: 'edge', fileName: 'edge.wav', mimeType: 'audio/wav', data: edge.toString('base64') },
    { id: 'small', fileName: 'small.mp3', data: Buffer.from('small').toString('base64') },
  ];
  await load(await encipherBundle({ entries: [entry('diy', 'DIY', items)] }, attachments));
  const kept = shareState.importAttachments;
  assert.equal(typeof kept.big.data, 'object', 'a long attachment is not read into the page at load');
  assert.equal(kept.small.data, 'c21hbGw=');
  saved.length = 0;
  const from = page.host.log.length;
  await run();
  assert.equal(page.host.log.slice(from).some((call) => call.command === 'save_share_attachment'), false);
  assert.deepEqual(saved.map((request) => [request.kind, request.filename]), [['bgm', 'long.mp3'], ['sound', 'edge.wav'], ['sound', 'small.mp3']]);
  assert.equal(Buffer.from(saved[0].bytes).compare(long), 0);
  assert.equal(Buffer.from(saved[1].bytes).compare(edge), 0);
  assert.equal(Buffer.from(saved[2].bytes).toString(), 'small');
  assert.deepEqual(names(store.getCategoryList('diy')), ['长', '边', '短']);
});

test('bundle text the reader keeps in the file still reads exactly as JSON does', async (t) => {
  const long = 'x'.repeat(70 * 1024);
  const cases = [
    ['escapes in a long string', { entries: [entry('host', `${long}"\\ \u0001 "é"`, [plainItem('a')])] }],
    ['a long key', { entries: [{ ...entry('host', 't', [plainItem('b')]), [`k${long}`]: 1 }] }],
    ['a long address in a plain item', { entries: [entry('host', 't', [plainItem('c', { audioUrl: `data:audio/mpeg;base64,${long}` })])] }],
  ];
  for (const [name, bundle] of cases) {
    await t.test(name, async () => {
      const textValue = JSON.stringify({ app: 'pellow_desk', format: 'pellow-bundle', version: 1, ...bundle });
      await load(textValue);
      assert.deepEqual(shareState.importBundle, JSON.parse(textValue));
    });
  }
  await t.test('a long string left open is refused as the parser refuses it', async () => {
    await load(`{"entries":["${long}`);
    assert.equal(shareState.importBundle, null);
    assert.ok(shareState.message);
  });
  await t.test('Base64 with line breaks in a long attachment still imports', async () => {
    const bytes = Buffer.alloc(200 * 1024, 9);
    const wrapped = bytes.toString('base64').replace(/.{76}/g, '$&\\n');
    const items = [{ ...plainItem('折'), sourceKind: 'local', local: { attachmentId: 'w' } }];
    fillCategory(store, 'diy', []);
    const textValue = await encipherBundle({ entries: [entry('diy', 'DIY', items)] }, [{ id: 'w', fileName: 'w.mp3', data: 'PLACEHOLDER' }]);
    await load(textValue.replace('PLACEHOLDER', wrapped));
    saved.length = 0;
    await run();
    assert.equal(Buffer.from(saved[0].bytes).compare(bytes), 0);
  });
});

test('an empty attachment skips its item and the report says so', async () => {
  const items = [plainItem('先'), { ...plainItem('空'), sourceKind: 'local', local: { attachmentId: 'empty' } }, plainItem('后')];
  fillCategory(store, 'diy', []);
  const text = await encipherBundle({ entries: [entry('diy', 'DIY', items)] }, [{ id: 'empty', data: '' }]);
  await load(text);
  const hint = state.saveDiyTimes;
  await run();
  assert.equal(shareState.message, '导入完成，已处理 3/3 项，成功导入 2 项，跳过 1 项。\n'
    + 'DIY -> DIY（追加）：成功 2 项，跳过 1 项，空 缺少随包音频数据，已跳过。');
  assert.equal(shareState.importCompleted, true);
  assert.deepEqual(names(store.getCategoryList('diy')), ['先', '后']);
  assert.equal(state.saveDiyTimes, hint + 2);
});

test('an item whose attachment is missing stops the run; a replaced category stays as it was', async () => {
  const before = fillCategory(store, 'diy', [soundItem(store, '旧一'), soundItem(store, '旧二')]);
  const snapshot = before.map((slot) => ({ ...slot }));
  const items = [plainItem('先'), plainItem('次'), { ...plainItem('缺'), sourceKind: 'local', local: { attachmentId: 'gone' } }];
  await load(await encipherBundle({ entries: [entry('diy', 'DIY', items)] }, []));
  shareState.importModes.diy = 'replace';
  const hint = state.saveDiyTimes;
  await run();
  assert.equal(shareState.message, '缺 缺少随包音频数据。');
  assert.equal(shareState.importing, false);
  assert.equal(shareState.importCompleted, false);
  assert.equal(store.getCategoryList('diy'), before, 'the board keeps its own list object');
  assert.deepEqual(store.getCategoryList('diy').map((slot) => ({ ...slot })), snapshot);
  assert.equal(state.saveDiyTimes, hint);
  assert.equal(wrap().querySelector('[data-share-action="confirm-import"]').disabled, false);
});

test('another file loaded during a run is refused; the run keeps its own bundle', async () => {
  const first = [{ ...plainItem('一'), sourceKind: 'local', local: { attachmentId: 'a' } }, { ...plainItem('二'), sourceKind: 'local', local: { attachmentId: 'b' } }];
  const second = [{ ...plainItem('甲'), sourceKind: 'local', local: { attachmentId: 'a' } }];
  const data = (textValue) => Buffer.from(textValue).toString('base64');
  fillCategory(store, 'hm', []);
  await load(await encipherBundle({ entries: [entry('hm', '喊麦', first)] }, [{ id: 'a', data: data('first-a') }, { id: 'b', data: data('first-b') }]), 'one.pellow');
  const other = bundleFile(await encipherBundle({ entries: [entry('hm', '别的', second)] }, [{ id: 'a', data: data('second-a') }, { id: 'b', data: data('second-b') }]), 'two.pellow');
  saved.length = 0;
  // Every native call after the first saved file waits until the other
  // file has been offered, so the run is surely still going then.
  let release;
  const gate = new Promise((resolve) => { release = resolve; });
  const { invoke } = page.host;
  page.host.invoke = (command, args) => (saved.length === 1
    ? gate.then(() => invoke.call(page.host, command, args))
    : invoke.call(page.host, command, args));
  try {
    shareState.step = 2;
    const running = share.applyImportedBundle();
    await until(() => saved.length === 1);
    await share.loadShareBundleFile(other);
    assert.equal(document.querySelector('.toast-item')?.textContent, '正在导入备份包，请等待导入完成后再载入其他文件。');
    release();
    await running;
  } finally {
    page.host.invoke = invoke;
  }
  assert.equal(shareState.importFileName, 'one.pellow');
  assert.deepEqual(saved.map((request) => Buffer.from(request.bytes).toString()), ['first-a', 'first-b']);
  assert.deepEqual(names(store.getCategoryList('hm')), ['一', '二']);
});

test('an imported recording keeps no path outside the media folder', async () => {
  const recordings = [
    { id: 'rec-1', name: '远', src: '../../../../etc/passwd', mediaPath: '../../secret.webm', filePath: '/etc/shadow', audioUrl: 'file:///etc/hosts' },
    { id: 'rec-2', name: '近', src: 'recordings/2-near.webm', mediaPath: 'recordings/2-near.webm' },
  ];
  const before = recorderState.history.length;
  await load(plain([entry('recordings', '录音机历史', recordings, 'recording')]));
  await run();
  // Each one goes to the front of the real history.
  const placed = recorderState.history.splice(0, recorderState.history.length - before).reverse();
  assert.deepEqual(placed.map((item) => [item.name, item.src, item.mediaPath]), [
    ['远', 'passwd', ''],
    ['近', 'recordings/2-near.webm', 'recordings/2-near.webm'],
  ]);
  assert.deepEqual(placed.map((item) => item.filePath), [`${MEDIA_ROOT}/recordings/passwd`, `${MEDIA_ROOT}/recordings/2-near.webm`]);
  for (const item of placed) assert.doesNotMatch(`${item.filePath} ${item.audioUrl}`, /etc|secret|shadow|hosts/);
});

test('nothing selected is refused; a bundle\'s text is never markup', async () => {
  const evil = '<img src=x onerror="window.__hit=1">';
  await load(plain([entry(`"><script>1</script>`, evil, [plainItem(evil)])]), `${evil}.pellow`);
  for (const step of [0, 1, 2]) {
    shareState.step = step;
    page.pageHooks.renderSharePage();
    assert.equal(wrap().querySelector('img, script'), null);
  }
  assert.ok(wrap().textContent.includes(evil));
  shareState.step = 1;
  page.pageHooks.renderSharePage();
  changeOn(document, '[data-share-import-select]', (box) => { box.checked = false; });
  assert.equal(wrap().querySelector('[data-share-action="next-step"]').disabled, true);
  await run();
  assert.equal(shareState.message, '请至少选择一个要导入的分组。');
});

test('a file dropped on the home view is loaded; opening the import flow forgets it', async () => {
  share.shareState.mode = 'home';
  shareState.importBundle = null;
  page.pageHooks.renderSharePage();
  const drop = new page.window.Event('drop', { bubbles: true, cancelable: true });
  Object.defineProperty(drop, 'dataTransfer', { value: { files: [bundleFile(plain([entry('host', '主持', [])]), 'drop.pellow')], types: ['Files'] } });
  wrap().dispatchEvent(drop);
  await until(() => shareState.importBundle !== null);
  assert.equal(shareState.importFileName, 'drop.pellow');
  clickOn(document, '[data-share-mode="import"]');
  assert.equal(shareState.importBundle, null);
  assert.equal(shareState.message, '');
  await drain();
});
