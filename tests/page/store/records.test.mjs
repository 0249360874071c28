// The library model's records: identity, stored records, payloads, paths.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { loadStore, ROOTS } from './storeHarness.mjs';

const { store, state } = await loadStore();
store.storeRuntime.mediaRoot = ROOTS.mediaRoot;
store.storeRuntime.builtinMusicRoot = ROOTS.builtinMusicRoot;

test('the first library holds the built-in clips with indexes 1 to 240', () => {
  const ranges = Object.fromEntries(Object.entries(store.soundsByCategory).map(([id, list]) => [id, [list[0].index, list.at(-1).index, list.length]]));
  assert.deepEqual(ranges, {
    host: [1, 40, 40], hm: [41, 80, 40], makeLaugh: [81, 120, 40], game: [121, 160, 40], life: [161, 200, 40], diy: [201, 240, 40],
  });
  assert.equal(store.getSoundIndexSeed(), 240);
  assert.equal(store.soundsByCategory.host[0].name, '主持笑声');
  assert.equal(store.soundsByCategory.host[36].name, '');
  assert.equal(store.categories.map((c) => c.id).join(), 'host,hm,makeLaugh,game,life,diy');
  assert.equal(state.category, 'host');
});

test('a slot takes a stored index only when it is a usable whole number', () => {
  for (const index of [0, -3, 'abc', '12', 2.5, Number.NaN, 2 ** 53, undefined]) {
    const seed = store.getSoundIndexSeed();
    assert.equal(store.createSoundItem('x', { index }).index, seed + 1, `index ${String(index)}`);
  }
  const seed = store.getSoundIndexSeed();
  assert.equal(store.createSoundItem('x', { index: seed + 500 }).index, seed + 500);
  assert.equal(store.createSoundItem('y').index, seed + 501);
  assert.equal(store.createSoundItem('z', { index: 3 }).index, 3);
  assert.equal(store.createSoundItem('w').index, seed + 502);
});

test('a stored record keeps no in-memory, local-file or media address', () => {
  const base = store.createSoundItem('a');
  const cases = [
    [{ audioUrl: 'blob:pellow://app/1234' }, ''],
    [{ audioUrl: `data:audio/mpeg;base64,${'A'.repeat(1000)}` }, ''],
    [{ audioUrl: 'pellow-file://localhost/%2Fhome%2Fu%2Fa.mp3' }, ''],
    [{ audioUrl: 'file:///home/u/a.mp3' }, ''],
    [{ audioUrl: 'pellow-file://localhost/x', mediaPath: 'sounds/1-a.mp3' }, ''],
    [{ audioUrl: ' https://cdn.example/a.mp3 ' }, 'https://cdn.example/a.mp3'],
    [{ audioUrl: 'blob:x', src: 'cloud://c1', originAudioUrl: 'https://cdn.example/c1.mp3' }, ''],
    [{ audioUrl: 'pellow-file://localhost/x', src: 'cloud://c1', originAudioUrl: 'HTTPS://cdn.example/c1.mp3', mediaPath: 'misc/1-c1.mp3' }, 'HTTPS://cdn.example/c1.mp3'],
  ];
  for (const [fields, expected] of cases) {
    const record = store.buildSoundExportPayload({ ...base, ...fields });
    assert.equal(record.audioUrl, expected, JSON.stringify(fields));
    assert.equal('filePath' in record || 'curr' in record || 'rangeMin' in record, false);
  }
  for (const src of ['blob:pellow://app/1234', 'DATA:audio/mpeg;base64,AAAA']) {
    assert.equal(store.buildSoundExportPayload({ ...base, src }).src, '', src);
  }
  const cloud = store.buildSoundExportPayload({ ...base, src: 'cloud://c1', originAudioUrl: 'https://cdn.example/c1.mp3' });
  assert.equal(cloud.originAudioUrl, 'https://cdn.example/c1.mp3');
  assert.equal(store.buildSoundExportPayload({ ...base, originAudioUrl: 'https://cdn.example/c1.mp3' }).originAudioUrl, '');
  assert.equal(store.buildSoundExportPayload({ ...base, audioUrl: 'https://pellow.localhost/localsoundslib/music/a.mp3' }).audioUrl,
    'https://pellow.localhost/localsoundslib/music/a.mp3');
});

test('leaving the shortcuts out empties both hotkeys and nothing else', () => {
  const item = { ...store.createSoundItem('a'), part_shortcut: 'Ctrl+1', global_shortcut: 'Alt+2', range: [1, 2], bgColor: '#112233' };
  const withKeys = store.buildSoundExportPayload(item);
  const without = store.buildSoundExportPayload(item, false);
  assert.deepEqual(without, { ...withKeys, part_shortcut: '', global_shortcut: '' });
  assert.equal(withKeys.part_shortcut, 'Ctrl+1');
  assert.deepEqual(Object.keys(withKeys), [
    'index', 'name', 'src', 'audioUrl', 'originAudioUrl', 'mediaPath', 'type', 'part_shortcut', 'global_shortcut',
    'range', 'fadeInStatus', 'fadeInTime', 'mystyle_speed_use', 'mystyle_speed', 'mystyle_vol_use', 'mystyle_vol',
    'sourceLabel', 'sourceFileName', 'duration', 'rangeMax', 'demo', 'demoSeed', 'bgColor', 'textColor',
  ]);
});

test('replacing a slot normalises volume, fade-in and keeps or empties its media path', () => {
  const target = store.createSoundItem('', { mediaPath: 'sounds/1-old.mp3' });
  const index = target.index;
  const cases = [
    [{ mystyle_vol: '450' }, 'mystyle_vol', '300'],
    [{ mystyle_vol: 'abc' }, 'mystyle_vol', '100'],
    [{ mystyle_vol: '42.6' }, 'mystyle_vol', '43'],
    [{ fadeInTime: 1234 }, 'fadeInTime', 1000],
    [{ fadeInTime: 120 }, 'fadeInTime', 100],
    [{ fadeInTime: 0 }, 'fadeInTime', 300],
    [{ fadeInTime: 'x' }, 'fadeInTime', 300],
    [{ part_shortcut: ' Ctrl+K ' }, 'part_shortcut', 'Ctrl+K'],
  ];
  for (const [payload, key, expected] of cases) {
    store.replaceSoundFields(target, { name: 'n', ...payload });
    assert.equal(target[key], expected, JSON.stringify(payload));
  }
  assert.equal(target.mediaPath, 'sounds/1-old.mp3', 'a payload without the key leaves the media path');
  assert.equal(target.filePath, '/home/u/.config/pellow-desk/media/sounds/1-old.mp3');
  store.replaceSoundFields(target, { name: 'n', mediaPath: '' });
  assert.equal(target.mediaPath, '');
  assert.equal(target.filePath, '');
  assert.equal(target.index, index);
  assert.equal(target.type, 'sound');
});

test('a payload can only point a slot at a file through a trusted media path', () => {
  const target = store.createSoundItem('');
  store.replaceSoundFields(target, { name: 'x', filePath: '/etc/passwd', audioUrl: 'file:///etc/passwd' });
  assert.deepEqual([target.mediaPath, target.filePath, target.audioUrl], ['', '', '']);
  store.replaceSoundFields(target, { name: 'x', mediaPath: '../../../etc/passwd', filePath: '/etc/passwd' });
  assert.deepEqual([target.mediaPath, target.filePath], ['', '']);
  store.replaceSoundFields(target, { name: 'x', mediaPath: 'sounds/1-x.mp3', filePath: '/etc/passwd' });
  assert.equal(target.filePath, '/home/u/.config/pellow-desk/media/sounds/1-x.mp3');
  assert.equal(target.audioUrl, `asset://localhost/${encodeURIComponent(target.filePath)}`);
  // A copied built-in clip keeps its file in the built-in music folder.
  const builtin = store.soundsByCategory.host[0];
  store.hydrateBuiltinAudioItem(builtin);
  store.replaceSoundFields(target, store.buildSoundClipboardPayload(builtin));
  assert.equal(target.filePath, `${ROOTS.builtinMusicRoot}/主持笑声.mp3`);
});

test('media paths are trusted only inside the media sub-folders', () => {
  const cases = [
    ['sounds/1700000000000-a.mp3', '/home/u/.config/pellow-desk/media/sounds/1700000000000-a.mp3'],
    ['bgm/x y.mp3', '/home/u/.config/pellow-desk/media/bgm/x y.mp3'],
    ['recordings/r.webm', '/home/u/.config/pellow-desk/media/recordings/r.webm'],
    ['misc/c.mp3', '/home/u/.config/pellow-desk/media/misc/c.mp3'],
    ['sounds/1-my..song.mp3', '/home/u/.config/pellow-desk/media/sounds/1-my..song.mp3'],
    ['sounds/a/../../x.mp3', ''],
    ['/etc/passwd', ''],
    ['\\\\server\\share\\a.mp3', ''],
    ['C:/Users/a.mp3', ''],
    ['sounds/../../../etc/passwd', ''],
    ['sounds\\..\\..\\x.mp3', ''],
    ['music/a.mp3', ''],
    ['soundsx/a.mp3', ''],
    ['sounds/', ''],
    ['sounds/a\u0000.mp3', ''],
    [42, ''],
    ['', ''],
  ];
  for (const [mediaPath, expected] of cases) {
    assert.equal(store.resolveMediaAbsolutePath(mediaPath), expected, JSON.stringify(mediaPath));
  }
  const saved = store.storeRuntime.mediaRoot;
  store.storeRuntime.mediaRoot = '';
  assert.equal(store.resolveMediaAbsolutePath('sounds/a.mp3'), '');
  store.storeRuntime.mediaRoot = 'C:\\data\\media\\\\';
  assert.equal(store.resolveMediaAbsolutePath('sounds/a.mp3'), 'C:\\data\\media/sounds/a.mp3');
  store.storeRuntime.mediaRoot = saved;
});

test('file addresses are encoded but keep their separators', () => {
  assert.equal(store.toFileUrl(''), '');
  assert.equal(store.toFileUrl('/home/u/my clip #1.mp3'), 'file:///home/u/my%20clip%20%231.mp3');
  assert.equal(store.toFileUrl('C:\\音效\\a.mp3'), 'file:///C:/%E9%9F%B3%E6%95%88/a.mp3');
  assert.equal(store.toFileUrl('FILE:///x'), 'FILE:///x');
});

test('built-in base names come from the asset path, the old music ids or the label', () => {
  const cases = [
    [{ src: 'localsoundslib/music/耳光.mp3' }, '耳光'],
    [{ src: 'LocalSoundsLib/Music/疑问？.MP3' }, '疑问？'],
    [{ src: 'builtin://bgm/warm-loop.mp3' }, '情感钢琴'],
    [{ src: 'BUILTIN://bgm/piano-light' }, '天空之城'],
    [{ src: 'builtin://bgm/foo' }, 'foo'],
    [{ src: 'a.mp3', sourceLabel: '默认音效', name: '笑声' }, '笑声'],
    [{ src: 'a.mp3', sourceLabel: '内置背景音乐', name: '' }, ''],
    [{ src: 'a.mp3', sourceLabel: '本地导入', name: '笑声' }, ''],
  ];
  for (const [item, expected] of cases) assert.equal(store.getBuiltinAudioBaseName(item), expected, JSON.stringify(item));
  assert.deepEqual(store.resolveBuiltinAudioReference({ src: 'builtin://bgm/warm-loop.mp3' }), {
    baseName: '情感钢琴',
    assetPath: 'localsoundslib/music/情感钢琴.mp3',
    bundledUrl: `https://pellow.localhost/localsoundslib/music/${encodeURIComponent('情感钢琴')}.mp3`,
    filePath: `${ROOTS.builtinMusicRoot}/情感钢琴.mp3`,
  });
  // A name from data that would leave the clip folder is no built-in clip.
  assert.equal(store.resolveBuiltinAudioReference({ name: '../../../etc/passwd', sourceLabel: '默认音效' }).filePath, '');
  assert.equal(store.resolveBuiltinMusicFilePath('a/b'), '');
});

test('page-asset addresses need a folder and an audio extension', () => {
  const cases = [
    ['a.mp3', ''],
    ['localsoundslib/music/a.txt', ''],
    ['./localsoundslib/music/a b.MP3', 'https://pellow.localhost/localsoundslib/music/a%20b.MP3'],
    ['/x/y.webm', 'https://pellow.localhost/x/y.webm'],
  ];
  for (const [path, expected] of cases) assert.equal(store.resolveBundledAudioUrl(path), expected, path);
});

test('inserting fills the first blank slot, else appends below the limit', () => {
  store.setCategoryList('t', [store.createSoundItem(''), store.createSoundItem('')]);
  const [first, second] = store.soundsByCategory.t;
  first.src = 'leftover.mp3';
  assert.equal(store.insertSoundPayloadIntoCategory('t', { name: 'p', index: second.index }), true);
  assert.equal(second.name, 'p');
  assert.equal(store.insertSoundPayloadIntoCategory('t', { name: 'q', index: second.index }), true);
  const list = store.soundsByCategory.t;
  assert.equal(list.length, 3, 'a slot with a source but no name is not blank');
  assert.equal(new Set(list.map((s) => s.index)).size, 3, 'a payload index used elsewhere is not reused');
  assert.equal(store.insertSoundPayloadIntoCategory('nope', { name: 'q' }), false);

  store.setCategoryList('full', Array.from({ length: 126 }, (_, i) => store.createSoundItem(`s${i}`)));
  const before = store.soundsByCategory.full.map((s) => s.index);
  assert.equal(store.insertSoundPayloadIntoCategory('full', { name: 'x' }), false);
  assert.deepEqual(store.soundsByCategory.full.map((s) => s.index), before);

  assert.equal(store.resetSoundCategoryForImport('full'), true);
  assert.equal(store.soundsByCategory.full.length, 126);
  assert.ok(store.soundsByCategory.full.every((slot) => slot.name === '' && !before.includes(slot.index)));
  assert.equal(store.resetSoundCategoryForImport('t'), true);
  assert.equal(store.soundsByCategory.t.length, 40);
  assert.equal(store.resetSoundCategoryForImport('nope'), false);
  store.dropCategoryList('t');
  store.dropCategoryList('full');
});

test('a clipboard payload has no index and no type', () => {
  const payload = store.buildSoundClipboardPayload({ ...store.createSoundItem('c'), duration: 0, rangeMax: 7 }, 'bgm');
  assert.equal(payload.sourceType, 'bgm');
  assert.equal('index' in payload || 'type' in payload, false);
  assert.deepEqual([payload.duration, payload.rangeMax], [7, 7]);
});

test('the recycle bin keeps the newest 100 entries', () => {
  const entries = Array.from({ length: 101 }, (_, i) => store.createRecycleEntry('sound', { index: i + 1, name: `n${i}` }, { categoryId: 'host', soundIndex: i + 1, order: i, name: `n${i}`, id: 'forged' }));
  assert.match(entries[0].id, /^sound-\d{13}-[0-9a-f]{6}$/);
  assert.match(entries[0].createdAt, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
  assert.deepEqual(Object.keys(entries[0]), ['id', 'kind', 'payload', 'createdAt', 'categoryId', 'soundIndex', 'order', 'name']);
  for (const entry of entries) store.pushRecycleEntry(entry);
  assert.equal(store.recycleState.items.length, 100);
  assert.equal(store.recycleState.items[0], entries[100]);
  assert.equal(store.recycleState.items.at(-1), entries[1]);
});

test('a recycle entry is stored in its own key order without in-memory addresses', () => {
  const played = { ...store.createSoundItem('p'), audioUrl: 'blob:pellow://app/77' };
  store.pushRecycleEntry(store.createRecycleEntry('sound', played, { categoryId: 'host', previewUrl: 'data:audio/wav;base64,AAAA' }));
  const [stored] = store.collectStoreSnapshot().recycle.items;
  assert.deepEqual(Object.keys(stored), ['id', 'kind', 'payload', 'createdAt', 'categoryId', 'previewUrl']);
  assert.deepEqual([stored.previewUrl, stored.payload.audioUrl, stored.payload.name], ['', '', 'p']);
  assert.equal(store.recycleState.items[0].previewUrl.startsWith('data:'), true, 'the live entry is left as it is');
});

test('the category list of any id is an own entry', () => {
  assert.equal(store.getCategoryList('toString'), null);
  assert.equal(store.getCategoryList('__proto__'), null);
  store.setCategoryList('__proto__', []);
  assert.deepEqual(store.getCategoryList('__proto__'), []);
  assert.equal(Object.getPrototypeOf(store.soundsByCategory), null);
  store.dropCategoryList('__proto__');
});
