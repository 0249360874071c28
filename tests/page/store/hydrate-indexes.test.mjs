// A stored snapshot whose slots, tracks and recycle-bin payloads share
// indexes: every slot and track ends up with its own, and new ones never
// meet a stored one.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { loadStore, allIndexes } from './storeHarness.mjs';

const fixture = JSON.parse(readFileSync(new URL('./fixtures/duplicate-indexes.json', import.meta.url), 'utf8'));
const { store } = await loadStore({ snapshot: fixture });
await store.hydrateAppStore();

const slotIndexes = allIndexes(store);
const trackIndexes = store.collectStoreSnapshot().bgm.playlist.map((track) => track.index);

test('slots and tracks all have different indexes', () => {
  const everything = [...slotIndexes, ...trackIndexes];
  assert.equal(new Set(everything).size, everything.length);
  assert.ok(everything.every((index) => Number.isSafeInteger(index) && index > 0));
});

test('the first holder of an index keeps it; repeats and unusable ones get new ones above every stored index', () => {
  const host = store.soundsByCategory.host;
  assert.equal(host[0].index, 5);
  assert.equal(host[4].index, 205, 'a stored slot wins over a built-in slot of a kept default list');
  const fresh = [host[1].index, host[2].index, host[3].index, ...store.soundsByCategory.a.slice(0, 2).map((slot) => slot.index)];
  assert.ok(fresh.every((index) => index > 900), `new indexes ${fresh}`);
  assert.equal(trackIndexes[1], 600);
  assert.ok(trackIndexes[0] > 900 && trackIndexes[2] > 900);
  assert.ok(store.soundsByCategory.diy.every((slot) => slot.index !== 205));
});

test('a recycle-bin payload index is never handed out again', () => {
  assert.ok(store.getSoundIndexSeed() >= 900);
  const next = store.createSoundItem('new').index;
  assert.ok(next > Math.max(...slotIndexes, ...trackIndexes, 900));
  assert.equal(store.recycleState.items[0].payload.filePath, '/home/u/.config/pellow-desk/media/sounds/1-gone.mp3');
  assert.equal(store.recycleState.filter, 'sound');
});
