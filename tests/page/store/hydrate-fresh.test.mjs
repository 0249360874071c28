// First start: no stored snapshot.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { loadStore, ROOTS, invocations, allIndexes } from './storeHarness.mjs';

const { host, store, state } = await loadStore({ snapshot: null });
await store.hydrateAppStore();

test('a first start keeps the built-in library and links its clips on disk', () => {
  assert.deepEqual(invocations(host, 'load_app_store').map((entry) => entry.args), [{}]);
  assert.equal(store.storeRuntime.ready, true);
  assert.equal(store.storeRuntime.hydrating, false);
  assert.equal(store.storeRuntime.saveBlocked, false);
  assert.equal(store.storeRuntime.mediaRoot, ROOTS.mediaRoot);
  const first = store.soundsByCategory.makeLaugh[0];
  assert.equal(first.name, '疑问？');
  assert.equal(first.filePath, `${ROOTS.builtinMusicRoot}/疑问？.mp3`);
  assert.equal(first.audioUrl, `https://pellow.localhost/localsoundslib/music/${encodeURIComponent('疑问？')}.mp3`);
  assert.deepEqual(allIndexes(store), Array.from({ length: 240 }, (_, i) => i + 1));
  assert.equal(state.category, 'host');
});

test('loading writes nothing and remembers the snapshot it would write', () => {
  assert.equal(invocations(host, 'save_app_store').length, 0);
  assert.equal(store.storeRuntime.saveTimer, 0);
  assert.equal(store.storeRuntime.lastSavedSnapshot, JSON.stringify(store.collectStoreSnapshot()));
});

test('a new installation writes the documented defaults in the documented order', () => {
  const snapshot = store.collectStoreSnapshot();
  assert.deepEqual(Object.keys(snapshot), [
    'version', 'state', 'categories', 'soundsByCategory', 'bgm', 'cloud', 'settings', 'userCenter', 'recycle', 'recorder', 'share',
  ]);
  assert.equal(snapshot.version, 1);
  const { appShortcuts, ...settings } = snapshot.state;
  assert.deepEqual(settings, {
    route: 'my-sounds', category: 'host', theme: 'theme3', miniMode: false, miniModeRestoreRoute: 'my-sounds', volume: 50,
    shortcutVolumeStep: 10, shortcutType: 'global', shortcutRestoreType: 'global', audioOutputDeviceId: 'default',
    duckingSpeed: 2, duckingVolume: 10, duckingTarget: 'bgm', autoDuckOnSound: false, soundQuickEdit: true, isLoop: false,
    pinned: false, shortcutMasterEnabled: true, soundPlaybackAction: 'stop', pauseBtnAction: 'pause', showPauseBtnTip: true,
    operationConfirmEnabled: true, saveDiyTimes: 0, editorCutTimeDisplay: 'seconds',
  });
  assert.equal(typeof appShortcuts, 'object');
  assert.deepEqual(snapshot.categories[5], { id: 'diy', name: 'DIY', icon: '法斗.png', visible: true, color: '', showIcon: true, order: 5 });
  assert.deepEqual(Object.keys(snapshot.soundsByCategory), ['host', 'hm', 'makeLaugh', 'game', 'life', 'diy']);
  assert.equal(snapshot.soundsByCategory.life.filter((record) => record.name).length, 36);
  assert.deepEqual(snapshot.bgm, { mode: 0, volume: 37, playlist: [] });
  assert.equal(snapshot.cloud.volume, 58);
  assert.deepEqual(snapshot.settings, { activeName: 'base' });
  assert.deepEqual(snapshot.userCenter, { activeName: 'question' });
  assert.deepEqual(snapshot.recycle, { filter: 'all', items: [] });
  assert.deepEqual(snapshot.recorder.settings, { channelCount: 1, sampleRate: 44100, bitrate: 128000, deviceId: 'default' });
  assert.deepEqual(snapshot.share, {
    includeShortcuts: true,
    exportSelections: { host: true, hm: true, makeLaugh: true, game: true, life: true, diy: true, bgm: true, recordings: false },
    exportDirectory: '',
  });
  const text = JSON.stringify(snapshot);
  assert.equal(/"(?:data|blob):/.test(text), false);
  assert.equal(text.includes(ROOTS.builtinMusicRoot), false, 'no absolute path is stored');
});

test('a change after loading is written 600 ms later', async (t) => {
  t.mock.timers.enable({ apis: ['setTimeout'] });
  state.volume = 70;
  store.scheduleAppStoreSave();
  t.mock.timers.tick(599);
  assert.equal(invocations(host, 'save_app_store').length, 0);
  t.mock.timers.tick(1);
  const saves = invocations(host, 'save_app_store');
  assert.equal(saves.length, 1);
  assert.equal(saves[0].args.request.snapshot.state.volume, 70);
});
