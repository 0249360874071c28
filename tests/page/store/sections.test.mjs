// Snapshot sections owned by other parts of the page, and parts this page
// does not know: what is stored is never lost.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { loadStore, storedSlot } from './storeHarness.mjs';

const stored = {
  version: 1,
  categories: [{ id: 'host', name: '主持' }],
  soundsByCategory: { host: [storedSlot(7, 'k', { sourceLabel: '本地导入', src: 'k.mp3' })] },
  bgm: { mode: 2, volume: 55, playlist: [{ index: 7, name: 'dup', type: 'bgm' }, { index: 8, name: 't', type: 'bgm' }] },
  cloud: { activeCategory: 'new', libraryMeta: { c1: { targetCategory: 'host', downloads: 3 } } },
  recorder: { sourceMode: 'system', history: [{ id: 'rec-1', name: 'r', audioUrl: 'blob:pellow://app/9', mediaPath: 'recordings/1-r.webm' }] },
  share: { includeShortcuts: false, exportSelections: { host: false }, exportDirectory: '/home/u/out' },
  futurePart: { anything: ['kept', { audioUrl: 'data:audio/mpeg;base64,AAAA' }] },
};
const { store } = await loadStore({ snapshot: stored });

const musicRestores = [];
let musicLive = { mode: 0, volume: 37, playlist: [] };
store.registerSnapshotSection('bgm', {
  collect: () => musicLive,
  restore: (section) => {
    musicRestores.push(section);
    musicLive = { ...section, playlist: section.playlist.map((track) => ({ ...track })) };
  },
});
await store.hydrateAppStore();

test('an owner registered before loading gets its stored section, with track indexes already unique', () => {
  assert.equal(musicRestores.length, 1);
  const [section] = musicRestores;
  assert.deepEqual([section.mode, section.volume], [2, 55]);
  assert.notEqual(section.playlist[0].index, 7, 'the track repeating a slot index got a new one');
  assert.equal(section.playlist[1].index, 8);
  assert.deepEqual(store.collectStoreSnapshot().bgm, musicLive);
});

test('what an owner collects reaches the state file without in-memory addresses', () => {
  musicLive.playlist[1].audioUrl = 'blob:pellow://app/5';
  musicLive.playlist[1].originAudioUrl = 'https://cdn.example/t.mp3';
  const [, track] = store.collectStoreSnapshot().bgm.playlist;
  assert.deepEqual([track.audioUrl, track.originAudioUrl], ['', 'https://cdn.example/t.mp3']);
  assert.equal(musicLive.playlist[1].audioUrl, 'blob:pellow://app/5', 'the live track keeps its address');
});

test('sections without an owner are saved back as stored, without in-memory addresses', () => {
  const snapshot = store.collectStoreSnapshot();
  assert.deepEqual(snapshot.cloud, stored.cloud);
  assert.deepEqual(snapshot.share, stored.share);
  assert.equal(snapshot.recorder.history[0].audioUrl, '');
  assert.equal(snapshot.recorder.history[0].mediaPath, 'recordings/1-r.webm');
  assert.deepEqual(snapshot.futurePart, { anything: ['kept', { audioUrl: '' }] });
  assert.deepEqual(Object.keys(snapshot).slice(-2), ['share', 'futurePart']);
});

test('an owner registered after loading takes over what was kept', () => {
  const restores = [];
  store.registerSnapshotSection('share', { collect: () => ({ mine: true }), restore: (section) => restores.push(section) });
  assert.deepEqual(restores, [stored.share]);
  assert.deepEqual(store.collectStoreSnapshot().share, { mine: true });
});

test('only the known sections can be owned, each with both functions', () => {
  assert.throws(() => store.registerSnapshotSection('state', { collect() {}, restore() {} }), /unknown snapshot section/);
  assert.throws(() => store.registerSnapshotSection('cloud', { collect() {} }), TypeError);
});
