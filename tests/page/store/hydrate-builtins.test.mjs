// An older snapshot: withdrawn and renamed built-in clips, a removed
// category, a played clip that carried its data address.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { loadStore, ROOTS, savedSnapshots } from './storeHarness.mjs';

const fixture = JSON.parse(readFileSync(new URL('./fixtures/old-builtins.json', import.meta.url), 'utf8'));
const { host, store, state } = await loadStore({ snapshot: fixture });

test('renamed clips are re-linked, withdrawn ones emptied, both keep their index', async (t) => {
  t.mock.timers.enable({ apis: ['setTimeout'] });
  await store.hydrateAppStore();
  const [renamed, withdrawn, kept, imported] = store.soundsByCategory.host;

  assert.deepEqual(
    [renamed.index, renamed.name, renamed.src, renamed.part_shortcut, renamed.global_shortcut, renamed.range, renamed.fadeInTime, renamed.mystyle_vol, renamed.bgColor, renamed.duration],
    [1, '耳光', 'localsoundslib/music/耳光.mp3', 'Ctrl+1', 'Ctrl+Alt+1', [0.5, 2], 450, '180', '#ff0000', 2.5],
  );
  assert.equal(renamed.filePath, `${ROOTS.builtinMusicRoot}/耳光.mp3`);
  assert.deepEqual([renamed.mediaPath, renamed.type], ['', 'sound']);
  assert.deepEqual([withdrawn.index, withdrawn.name, withdrawn.src, withdrawn.part_shortcut], [2, '', '', '']);
  assert.equal(kept.audioUrl, `https://pellow.localhost/localsoundslib/music/${encodeURIComponent('主持笑声')}.mp3`);
  assert.deepEqual([imported.name, imported.mediaPath], ['打耳光', 'sounds/1700000000000-打耳光.mp3'], 'an imported file of an old name is left alone');
  assert.equal(imported.filePath, `${ROOTS.mediaRoot}sounds/1700000000000-打耳光.mp3`);
  assert.deepEqual([store.soundsByCategory.game[0].index, store.soundsByCategory.game[0].name], [41, '刀子声']);

  // The repaired library is written 600 ms after loading.
  assert.equal(savedSnapshots(host).length, 0);
  t.mock.timers.tick(600);
  const [saved] = savedSnapshots(host);
  assert.equal(saved.soundsByCategory.host[0].name, '耳光');
  assert.equal(saved.soundsByCategory.host[1].name, '');
  assert.equal(saved.soundsByCategory.host[2].audioUrl.startsWith('data:'), false);
});

test('only the stored categories keep lists, each with at least 40 slots', () => {
  assert.deepEqual(Object.keys(store.soundsByCategory), ['host', 'game', 'mine']);
  assert.deepEqual(Object.values(store.soundsByCategory).map((list) => list.length), [40, 40, 40]);
  assert.ok(store.soundsByCategory.mine.every((slot) => slot.name === ''));
  assert.deepEqual([state.category, state.route], ['game', 'bg-music']);
});

test('a section no part of the page owns yet is saved back as it was stored', () => {
  assert.deepEqual(store.collectStoreSnapshot().bgm, fixture.bgm);
});
