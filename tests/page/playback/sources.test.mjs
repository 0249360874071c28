// Playable addresses: file reads with their caches, the order of the
// fallbacks, cloud items fetched again, generated tones and durations.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { loadPlayback, flush } from './harness.mjs';
import { importUi } from '../helpers/pageDom.mjs';

const FILES = { '/m/a.mp3': [1, 2, 3], '/m/b.m4a': [9], '/m/empty.wav': [], '/m/c.mp3': [1, 2, 3] };
const pb = await loadPlayback({ files: FILES });
const { library, disk } = pb;
const read = await importUi('playback/audioFileRead.js');
const caches = await importUi('playback/sourceCaches.js');
const sources = await importUi('playback/itemSources.js');
const demo = await importUi('playback/demoTone.js');
const duration = await importUi('playback/soundDuration.js');

const base64Reads = () => pb.reads('read_audio_file_base64');
const byteReads = () => pb.reads('read_audio_file_bytes');

async function quietly(fn) {
  const original = console.warn;
  console.warn = () => {};
  try {
    return await fn();
  } finally {
    console.warn = original;
  }
}

test('a whole file is read as Base64 first, as bytes when that gives nothing', async () => {
  assert.deepEqual([...new Uint8Array(await read.readAudioArrayBufferFromFilePath('/m/a.mp3'))], [1, 2, 3]);
  assert.equal(byteReads().length, 0);
  await assert.rejects(read.readAudioArrayBufferFromFilePath(''), /missing_file_path/);
  await assert.rejects(quietly(() => read.readAudioArrayBufferFromFilePath('/m/empty.wav')), /empty_audio_bytes/);
  await assert.rejects(quietly(() => read.readAudioArrayBufferFromFilePath('/m/gone.mp3')), (error) => String(error).endsWith('(os error 2): /m/gone.mp3'));
  assert.deepEqual(byteReads(), ['/m/empty.wav', '/m/gone.mp3']);
});

test('a data URL is read once per path, shared while in flight, never cached on failure', async () => {
  let release;
  pb.gates.set('/m/b.m4a', new Promise((resolve) => { release = resolve; }));
  const first = caches.readAudioDataUrlFromFilePath('/m/b.m4a');
  const second = caches.readAudioDataUrlFromFilePath('  /m/b.m4a ');
  release();
  pb.gates.clear();
  assert.deepEqual(await Promise.all([first, second]), ['data:audio/mp4;base64,CQ==', 'data:audio/mp4;base64,CQ==']);
  assert.equal(await caches.readAudioDataUrlFromFilePath('/m/b.m4a'), 'data:audio/mp4;base64,CQ==');
  assert.equal(base64Reads().filter((p) => p === '/m/b.m4a').length, 1);

  assert.equal(await quietly(() => caches.readAudioDataUrlFromFilePath('/m/later.mp3')), '');
  disk.set('/m/later.mp3', Uint8Array.from([5]));
  assert.equal(await caches.readAudioDataUrlFromFilePath('/m/later.mp3'), 'data:audio/mpeg;base64,BQ==', 'the failed read was not kept');
  assert.equal(await caches.readAudioDataUrlFromFilePath('/m/empty.wav'), '');
  assert.equal(caches.audioDataUrlCache.has('/m/empty.wav'), false);
  assert.equal(await caches.readAudioDataUrlFromFilePath('   '), '');
});

test('a large file plays from a blob of its one Base64 read', async () => {
  const size = Math.ceil((caches.DATA_URL_MAX_BASE64_LENGTH * 3) / 4) + 3;
  disk.set('/m/large.mp3', new Uint8Array(size).fill(7));
  const before = [base64Reads().length, byteReads().length];
  const item = { name: 'big', filePath: '/m/large.mp3' };
  const url = await sources.resolvePlaybackSourceUrl(item);
  assert.match(url, /^blob:/);
  assert.equal(caches.audioBlobUrlCache.get('/m/large.mp3'), url);
  assert.equal(new Uint8Array(await (await fetch(url)).arrayBuffer()).length, size);
  assert.equal(await sources.resolvePlaybackSourceUrl({ name: 'again', filePath: '/m/large.mp3' }), url);
  assert.deepEqual([base64Reads().length - before[0], byteReads().length - before[1]], [1, 0]);
});

test('a blob URL rejects on failure without keeping anything, and is kept on success', async () => {
  await assert.rejects(quietly(() => caches.ensureBlobAudioUrlFromFilePath('/m/missing.ogg')));
  assert.equal(caches.audioBlobUrlCache.has('/m/missing.ogg'), false);
  const url = await caches.ensureBlobAudioUrlFromFilePath('/m/a.mp3');
  assert.match(url, /^blob:/);
  assert.equal(await caches.ensureBlobAudioUrlFromFilePath('/m/a.mp3'), url);
  assert.equal(await caches.ensureBlobAudioUrlFromFilePath(''), '');
});

test('an item with a file plays it from memory and keeps that address', async () => {
  const item = { name: 'x', filePath: '/m/c.mp3', audioUrl: '' };
  assert.equal(await sources.resolvePlaybackSourceUrl(item, 'https://fallback/x.mp3'), 'data:audio/mpeg;base64,AQID');
  assert.equal(item.audioUrl, 'data:audio/mpeg;base64,AQID');
  const blobbed = { name: 'w', filePath: '/m/a.mp3' };
  assert.equal(await sources.resolvePlaybackSourceUrl(blobbed), caches.audioBlobUrlCache.get('/m/a.mp3'), 'a URL made before is reused');
  const media = { name: 'y', mediaPath: 'sounds/y.mp3', audioUrl: 'https://own/y.mp3' };
  assert.equal(await quietly(() => sources.resolvePlaybackSourceUrl(media, 'https://preferred/y.mp3')), 'https://preferred/y.mp3');
  assert.equal(await quietly(() => sources.resolvePlaybackSourceUrl(media)), 'https://own/y.mp3');
  assert.equal(await sources.resolvePlaybackSourceUrl({ name: 'z' }), '');
});

test('a cloud sound whose file is gone is fetched again and played from the new file', async () => {
  const calls = [];
  library.redownload = async (item, kind, url) => {
    calls.push([kind, url]);
    disk.set('/media/sounds/new.mp3', Uint8Array.from([7, 7]));
    item.mediaPath = 'sounds/new.mp3';
    return '/media/sounds/new.mp3';
  };
  const item = { name: 'c', sourceCloudId: 'c1', originAudioUrl: 'https://cdn/c1.mp3', mediaPath: 'sounds/old.mp3' };
  const before = [base64Reads().length, byteReads().length];
  const url = await quietly(() => sources.resolveManagedPlaybackSourceUrl(item, { kind: 'bgm' }));
  assert.equal(url, 'data:audio/mpeg;base64,Bwc=');
  assert.deepEqual(calls, [['sound', 'https://cdn/c1.mp3']], 'filed under its media folder, fetched from its origin');
  assert.deepEqual(base64Reads().slice(before[0]), ['/media/sounds/old.mp3', '/media/sounds/new.mp3']);
  assert.deepEqual(byteReads().slice(before[1]), ['/media/sounds/old.mp3']);
});

test('a cloud sound plays from its origin when fetching fails, and is never fetched when that is off', async () => {
  let fetches = 0;
  library.redownload = async () => { fetches += 1; throw new Error('offline'); };
  const item = () => ({ name: 'c', sourceCloudId: 'c2', originAudioUrl: 'https://cdn/c2.mp3', mediaPath: 'sounds/c2.mp3' });
  assert.equal(await quietly(() => sources.resolveManagedPlaybackSourceUrl(item())), 'https://cdn/c2.mp3');
  assert.equal(fetches, 1);
  assert.equal(await quietly(() => sources.resolveManagedPlaybackSourceUrl(item(), { autoRestoreLocal: false })), 'https://cdn/c2.mp3');
  assert.equal(fetches, 1);
  // Neither a file nor a remote address of its own: the caller's fallback.
  const plain = { name: 'p', audioUrl: 'blob:own-p' };
  assert.equal(await sources.resolveManagedPlaybackSourceUrl(plain, { fallbackUrl: 'https://fb/p.mp3' }), 'https://fb/p.mp3');
});

test('the media kind of a fetched file follows its media path, then its category', () => {
  const cases = [
    [{ mediaPath: 'bgm/a.mp3' }, 'sound', 'bgm'],
    [{ mediaPath: ' recordings/a.mp3' }, 'sound', 'recording'],
    [{ mediaPath: 'sounds/a.mp3', targetCategory: 'bgm' }, 'bgm', 'sound'],
    [{ mediaPath: '', targetCategory: 'bgm' }, 'sound', 'bgm'],
    [{}, 'recording', 'recording'],
  ];
  for (const [item, kind, expected] of cases) assert.equal(sources.resolveCloudStorageKind(item, kind), expected, JSON.stringify(item));
});

test("an item's own address, without reading any file, in its order", () => {
  const cases = [
    ['a kept address', { name: 'a', audioUrl: 'https://x/a.mp3', filePath: '/m/a.mp3' }, 'https://x/a.mp3'],
    ['the local file', { name: 'b', audioUrl: 'pellow://odd', filePath: '/m/b.mp3' }, 'file:///m/b.mp3'],
    ['a media path', { name: 'c', mediaPath: 'sounds/c.mp3' }, 'file:///media/sounds/c.mp3'],
    ['the cloud origin', { name: 'd', sourceCloudId: 'd', originAudioUrl: 'https://cdn/d.mp3' }, 'https://cdn/d.mp3'],
    ['any other own address', { name: 'e', audioUrl: 'pellow://app/e.mp3' }, 'pellow://app/e.mp3'],
    ['a page asset', { name: 'f', src: 'localsoundslib/f.mp3' }, new URL('localsoundslib/f.mp3', document.baseURI).href],
    ['a built-in scheme', { name: 'g', src: 'builtin:g' }, 'builtin:g'],
  ];
  for (const [what, item, expected] of cases) {
    assert.equal(sources.ensureSoundAudioUrl(item), expected, what);
    assert.equal(item.audioUrl, expected, `${what}: stored`);
  }
  const local = { name: 'm', mediaPath: 'sounds/m.mp3' };
  sources.ensureSoundAudioUrl(local);
  assert.equal(local.filePath, '/media/sounds/m.mp3', 'the file path is filled in');
  const cloud = { name: 'd', sourceCloudId: 'd', originAudioUrl: 'https://cdn/d.mp3' };
  sources.ensureSoundAudioUrl(cloud);
  assert.equal(cloud.originAudioUrl, 'https://cdn/d.mp3');
  assert.equal(sources.ensureSoundAudioUrl({ name: '', src: 'x' }), '');
  assert.equal(sources.ensureBgmAudioUrl({ name: 't', src: 'builtin:t' }), '', 'a track takes no built-in scheme');
  assert.match(sources.ensureBgmAudioUrl({ name: 't', demo: true, demoSeed: 2 }), /^blob:/);
});

test('generated tones: a WAV header, the length and the frequency of the seed', () => {
  const bytes = demo.buildDemoWavBytes(2, 1);
  const view = new DataView(bytes.buffer);
  const text = (offset, length) => String.fromCharCode(...bytes.slice(offset, offset + length));
  assert.deepEqual([text(0, 4), text(8, 4), text(12, 4), text(36, 4)], ['RIFF', 'WAVE', 'fmt ', 'data']);
  assert.deepEqual([view.getUint32(4, true), view.getUint16(22, true), view.getUint32(24, true), view.getUint16(34, true), view.getUint32(40, true)], [36 + 44100, 1, 22050, 16, 44100]);
  assert.equal(bytes.length, 44 + 44100);
  // Zero crossings of the tone and its lower octave over the steady part.
  const samples = Array.from({ length: 22050 }, (_, i) => view.getInt16(44 + 2 * i, true));
  assert.equal(demo.demoToneFrequency(2), 204);
  const sample = (t) => Math.trunc((0.16 * Math.sin(2 * Math.PI * 204 * t) + 0.08 * Math.sin(Math.PI * 204 * t)) * Math.min(1, 2 * t) * Math.max(0.25, 1 - t) * 32767) || 0;
  for (const i of [0, 100, 5000, 11025, 22049]) assert.equal(samples[i], sample(i / 22050), `sample ${i}`);
});

test('a duration is measured from the metadata and the cut kept inside it', async () => {
  const item = { name: 'd', filePath: '/m/a.mp3', range: [5, 0] };
  pb.media.durations.set('data:audio/mpeg;base64,AQID', 3.04);
  assert.equal(await duration.loadSoundDuration(item), 3);
  assert.deepEqual([item.duration, item.rangeMax, item.range], [3, 3, [3, 3]]);
  const broken = { name: 'e', filePath: '/m/b.m4a' };
  pb.media.failing.add('data:audio/mp4;base64,CQ==');
  assert.equal(await duration.loadSoundDuration(broken), 3, 'a named item that cannot load counts 3 s');
  const known = { name: 'f', filePath: '/m/b.m4a', duration: 7 };
  assert.equal(await duration.loadSoundDuration(known), 7);
  pb.media.failing.clear();
  await flush();
});
