// Local files streamed from the shell's media server: which files stream, no
// streamed file is read into the page, the streamed address never reaches the
// stored item, and only a streamed source is fetched with CORS (the gain
// stage must hear it).
import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { loadPlayback, slot, flush } from './harness.mjs';
import { importUi } from '../helpers/pageDom.mjs';

const BASE = 'http://127.0.0.1:40123/0123456789abcdef0123456789abcdef/';
const FILES = { '/snd/a b.mp3': [1, 2, 3], '/snd/frozen.mp3': [1, 2, 4], '/bgm/t.ogg': [4, 5], '/snd/short.wav': [6, 7], '/snd/gone.wav': [8] };
// What the media server answers about each file: its size, or no answer.
const MB = 1024 * 1024;
const served = new Map([['/snd/a b.mp3', 5 * MB], ['/snd/frozen.mp3', 5 * MB], ['/media/sounds/x.mp3', 2 * MB], ['/snd/short.wav', 300 * 1024], ['/snd/long.wav', 50 * MB]]);
const sizeAsks = [];
globalThis.fetch = async (url, init) => {
  assert.equal(init?.method, 'HEAD');
  const path = decodeURIComponent(String(url).slice(BASE.length));
  sizeAsks.push(path);
  if (!served.has(path)) return { ok: false, status: 404, headers: new Map() };
  return { ok: true, status: 200, headers: new Map([['content-length', String(served.get(path))]]) };
};
const pb = await loadPlayback({ files: FILES, mediaBase: BASE, audioContext: true });
const { playback, library, state } = pb;
const sources = await importUi('playback/itemSources.js');
const streamed = await importUi('playback/streamedFiles.js');

const streamedUrl = (path) => `${BASE}${encodeURIComponent(path)}`;
const reads = () => [...pb.reads('read_audio_file_base64'), ...pb.reads('read_audio_file_bytes')];

beforeEach(async () => {
  playback.stopCurrentSound();
  state.soundPlaybackAction = 'stop';
  await flush();
});

test('a file is streamed by its path, with nothing read and nothing stored', async () => {
  const item = slot(1, { filePath: ' /snd/a b.mp3 ', audioUrl: '' });
  const before = reads().length;
  assert.equal(await sources.resolvePlaybackSourceUrl(item), streamedUrl('/snd/a b.mp3'));
  const media = slot(2, { mediaPath: 'sounds/x.mp3', audioUrl: 'https://own/x.mp3' });
  assert.equal(await sources.resolveManagedPlaybackSourceUrl(media, { kind: 'sound' }), streamedUrl('/media/sounds/x.mp3'));
  assert.equal(reads().length, before, 'no file crossed the bridge');
  assert.equal(item.audioUrl, '');
  assert.equal(media.audioUrl, 'https://own/x.mp3');
});

test('long files stream; short ones, ones the server does not serve, and any behind a gain stage are read', async () => {
  const cases = [
    ['/snd/long.wav', {}, 'streamed'],
    ['/snd/short.wav', {}, 'read'],
    ['/snd/gone.wav', {}, 'read'],
    ['/snd/long.wav', { behindGainStage: true }, 'read'],
  ];
  for (const [path, options, road] of cases) {
    FILES[path] ??= [9, 9];
    pb.disk.set(path, Uint8Array.from(FILES[path]));
    const url = await sources.resolveManagedPlaybackSourceUrl(slot(9, { filePath: path }), { kind: 'sound', ...options });
    assert.equal(streamed.isStreamedFileUrl(url) ? 'streamed' : 'read', road, `${path} ${JSON.stringify(options)}: ${url.slice(0, 40)}`);
  }
  const asks = sizeAsks.filter((path) => path === '/snd/long.wav').length;
  await sources.resolvePlaybackSourceUrl(slot(9, { filePath: '/snd/long.wav' }));
  assert.equal(sizeAsks.filter((path) => path === '/snd/long.wav').length, asks, 'a size is asked once');
});

test('only streamed addresses are recognised as such', () => {
  const cases = [
    [streamedUrl('/a.mp3'), true],
    ['http://127.0.0.1:40123/short/%2Fa.mp3', false],
    ['http://example.com:40123/0123456789abcdef0123456789abcdef/x', false],
    ['data:audio/mpeg;base64,AA==', false],
    ['https://cdn.example/x.mp3', false],
  ];
  for (const [url, expected] of cases) assert.equal(streamed.isStreamedFileUrl(url), expected, url);
});

test('the sound element fetches a streamed file with CORS, any other address without', async () => {
  const local = slot(3, { filePath: '/snd/a b.mp3' });
  const remote = slot(4, { audioUrl: 'https://cdn.example/r.mp3', sourceCloudId: 'c1', originAudioUrl: 'https://cdn.example/r.mp3' });
  library.categories = { host: [local, remote] };
  library.redownload = async () => '';
  await playback.playSoundEntity(local);
  await flush();
  assert.equal(pb.soundAudio.getAttribute('src'), streamedUrl('/snd/a b.mp3'));
  assert.equal(pb.soundAudio.paused, false);
  await playback.playSoundEntity(remote);
  await flush();
  assert.equal(pb.soundAudio.getAttribute('src'), 'https://cdn.example/r.mp3');
  assert.equal(pb.soundAudio.crossOrigin, null);
});

// This WebKit can report a streamed start playing and then stand still a few
// milliseconds in; the player must not leave that start silent.
const later = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

test('a streamed start that plays and then stands still is rebuilt from the file and started again', async () => {
  const item = slot(6, { filePath: '/snd/frozen.mp3' });
  library.categories = { host: [item] };
  await playback.playSoundEntity(item);
  await flush();
  const frozen = pb.soundAudio;
  assert.equal(frozen.getAttribute('src'), streamedUrl('/snd/frozen.mp3'));
  assert.equal(frozen.paused, false);
  pb.media.tick(frozen, 0.018);
  const readsBefore = reads().length;
  for (let i = 0; i < 100 && !/^blob:/.test(pb.soundAudio.getAttribute('src') || ''); i += 1) await later(50);
  assert.match(pb.soundAudio.getAttribute('src'), /^blob:/, 'the frozen streamed start was rebuilt from the file');
  assert.ok(reads().length > readsBefore);
  await flush();
  assert.equal(pb.soundAudio.paused, false);
  assert.equal(pb.soundAudio.currentTime, 0, "the rebuilt start plays from the file's start");
  assert.equal(pb.soundState.isPlaying, true);
  assert.equal(pb.soundState.currentId, 6);
});

test('a streamed start whose time moves on, or that is paused, keeps its source', async () => {
  const { frozenStartRule } = await importUi('playback/elementStart.js');
  const moving = slot(7, { filePath: '/snd/a b.mp3' });
  library.categories = { host: [moving] };
  await playback.playSoundEntity(moving);
  await flush();
  const element = pb.soundAudio;
  const step = frozenStartRule.freezeMs / 5;
  for (let t = 0.25; t < frozenStartRule.throughSeconds + 0.25; t += 0.25) {
    pb.media.tick(element, t);
    await later(step);
  }
  await later(frozenStartRule.freezeMs * 1.5);
  assert.equal(element.getAttribute('src'), streamedUrl('/snd/a b.mp3'));
  assert.equal(element.paused, false);

  playback.stopCurrentSound();
  state.soundPlaybackAction = 'pause';
  const paused = slot(8, { filePath: '/snd/a b.mp3' });
  library.categories = { host: [paused] };
  await playback.playSoundEntity(paused);
  await flush();
  await playback.playSoundEntity(paused);
  await later(frozenStartRule.freezeMs * 1.5);
  assert.equal(pb.soundAudio.paused, true);
  assert.equal(pb.soundAudio.getAttribute('src'), streamedUrl('/snd/a b.mp3'));
});

// A stream cannot feed the gain stage: a sound above 100 % is read; a short
// one plays decoded, carrying its gain itself, one at another speed through
// the gain stage. The next one at 100 % streams again.
test('a sound above 100 % is read, not streamed, and plays at its volume; the next one at 100 % streams again', async () => {
  const loud = slot(5, { filePath: '/snd/a b.mp3', mystyle_vol_use: true, mystyle_vol: '200' });
  const loudFaster = slot(7, { filePath: '/snd/a b.mp3', mystyle_vol_use: true, mystyle_vol: '200', mystyle_speed_use: true, mystyle_speed: '1.2' });
  const plain = slot(6, { filePath: '/snd/a b.mp3' });
  library.categories = { host: [loud, loudFaster, plain] };
  await playback.playSoundEntity(loud);
  await flush();
  assert.match(pb.soundAudio.getAttribute('src'), /^data:audio\/mpeg;base64,/);
  assert.equal(pb.soundAudio.gain.gain.value, 2);
  playback.stopCurrentSound();
  await playback.playSoundEntity(loudFaster);
  await flush();
  assert.match(pb.soundAudio.getAttribute('src'), /^data:audio\/mpeg;base64,/);
  assert.ok(pb.soundRuntime.gainNode);
  const stageElement = pb.soundAudio;
  playback.stopCurrentSound();
  await playback.playSoundEntity(plain);
  await flush();
  assert.equal(pb.soundAudio.getAttribute('src'), streamedUrl('/snd/a b.mp3'));
  assert.notEqual(pb.soundAudio, stageElement);
  assert.equal(pb.soundState.isPlaying, true);
});
