// Applying stored settings and lists: each value on its own, with its repair.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { loadStore, storedSlot } from './storeHarness.mjs';

const { store, state } = await loadStore();
const { settingsState, userCenterState } = await import(new URL('../../../ui/js/shell/state.js', import.meta.url).href);
const initialState = structuredClone({ ...state });

function hydrate(snapshot) {
  Object.assign(state, structuredClone(initialState));
  settingsState.activeName = 'base';
  userCenterState.activeName = 'question';
  store.hydrateStoredSnapshot(snapshot);
}

const DEFAULT_IDS = 'host,hm,makeLaugh,game,life,diy';

// First: the built-in library is still in place.
test('stored lists are cut to 126 and filled to 40; missing lists are made or kept', () => {
  hydrate({
    categories: [{ id: 'host', name: '主持' }, { id: 'hm', name: '喊麦' }, { id: 'new', name: '新' }, { id: 'big', name: '大' }],
    soundsByCategory: {
      host: Array.from({ length: 12 }, (_, i) => storedSlot(1000 + i, `s${i}`, { sourceLabel: '本地导入', src: `s${i}.mp3` })),
      big: Array.from({ length: 130 }, (_, i) => storedSlot(2000 + i, `b${i}`, { sourceLabel: '本地导入', src: `b${i}.mp3` })),
    },
  });
  const lengths = Object.fromEntries(Object.entries(store.soundsByCategory).map(([id, list]) => [id, list.length]));
  assert.deepEqual(lengths, { host: 40, hm: 40, new: 40, big: 126 });
  assert.equal(store.soundsByCategory.big.at(-1).name, 'b125');
  assert.equal(store.soundsByCategory.hm[0].name, 'DJ搓碟', 'a default category without a stored list keeps its clips');
  assert.ok(store.soundsByCategory.new.every((slot) => slot.name === ''));
});

test('a category list that is empty, no list or without usable entries gives the defaults', () => {
  const cases = [
    [[], DEFAULT_IDS],
    [{ host: {} }, DEFAULT_IDS],
    [[{ id: '', name: 'x' }, { id: 'y', name: '  ' }, null, 7], DEFAULT_IDS],
    [[{ id: ' a ', name: 'A' }, { id: 'a', name: 'again' }, { id: 'b', name: 'B', order: 'x' }, { id: 'c', name: 'C', order: '7' }], 'a,b,c'],
  ];
  for (const [categories, expected] of cases) {
    hydrate({ categories });
    assert.equal(store.categories.map((c) => c.id).join(), expected, JSON.stringify(categories));
  }
  assert.deepEqual(store.categories.map((c) => [c.name, c.order]), [['A', 0], ['B', 2], ['C', 7]], 'an order that is no number is the stored position');
});

test('settings are taken when valid and repaired together', () => {
  const cases = [
    [{ category: 'gone' }, { category: 'host' }],
    [{ route: 'bg-music', miniMode: true }, { route: 'my-sounds', miniMode: true }],
    [{ shortcutType: 'none', shortcutMasterEnabled: true }, { shortcutType: 'none', shortcutMasterEnabled: false, shortcutRestoreType: 'global' }],
    [{ shortcutType: 'part', shortcutRestoreType: 'global' }, { shortcutRestoreType: 'part', shortcutMasterEnabled: true }],
    [{ shortcutType: 'bogus' }, { shortcutType: 'global' }],
    [{ shortcutVolumeStep: 'abc' }, { shortcutVolumeStep: 10 }],
    [{ shortcutVolumeStep: 3 }, { shortcutVolumeStep: 5 }],
    [{ shortcutVolumeStep: 250.4 }, { shortcutVolumeStep: 100 }],
    [{ duckingSpeed: 0.33 }, { duckingSpeed: 0.4 }],
    [{ duckingSpeed: 'x' }, { duckingSpeed: 2 }],
    [{ duckingSpeed: 9 }, { duckingSpeed: 4 }],
    [{ audioOutputDeviceId: '  ' }, { audioOutputDeviceId: 'default' }],
    [{ soundPlaybackAction: 'other', pauseBtnAction: 'stop' }, { soundPlaybackAction: 'stop', pauseBtnAction: 'stop' }],
    [{ saveDiyTimes: 'x', isLoop: 'yes', pinned: true }, { saveDiyTimes: 0, isLoop: false, pinned: true }],
    [{ volume: '35', miniModeRestoreRoute: 'nowhere', editorCutTimeDisplay: 'clock' }, { volume: 35, miniModeRestoreRoute: 'my-sounds', editorCutTimeDisplay: 'clock' }],
  ];
  for (const [stored, expected] of cases) {
    hydrate({ state: stored });
    const actual = Object.fromEntries(Object.keys(expected).map((key) => [key, state[key]]));
    assert.deepEqual(actual, expected, JSON.stringify(stored));
  }
});

test('the current category falls back to host, else to the first category', () => {
  hydrate({ categories: [{ id: 'x', name: 'X' }, { id: 'y', name: 'Y' }], state: { category: 'gone' } });
  assert.equal(state.category, 'x');
  hydrate({ categories: [{ id: 'x', name: 'X' }, { id: 'y', name: 'Y' }], state: { category: 'y' } });
  assert.equal(state.category, 'y');
});

test('a settings section of the user centre moves there with its route', () => {
  hydrate({ state: { route: 'settings' }, settings: { activeName: 'recyclebin' } });
  assert.deepEqual([state.route, userCenterState.activeName, settingsState.activeName], ['user-center', 'recyclebin', 'base']);
  hydrate({ settings: { activeName: 'ducking' }, userCenter: { activeName: 'gone' } });
  assert.deepEqual([settingsState.activeName, userCenterState.activeName], ['ducking', 'question']);
});

test('the ducked volume never lies above the volume it lowers', () => {
  const cases = [
    [{ duckingTarget: 'bgm', duckingVolume: 50 }, 80, 50],
    [{ duckingTarget: 'bgm', duckingVolume: 50 }, 30, 30],
    [{ duckingTarget: 'sound', duckingVolume: 90, volume: 60 }, 100, 60],
    [{ duckingTarget: 'both', duckingVolume: 90, volume: 60 }, 70, 70],
    [{ duckingTarget: 'bgm', duckingVolume: 'x' }, 5, 5],
  ];
  for (const [stored, musicVolume, expected] of cases) {
    hydrate({ state: stored, bgm: { mode: 0, volume: musicVolume, playlist: [] } });
    assert.equal(state.duckingVolume, expected, JSON.stringify([stored, musicVolume]));
  }
});
