// A stored category with more records than the board shows: the board gets
// the first 126, the rest is written back unchanged after them on every save,
// and the user is told once.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { loadStore, savedSnapshots, storedSlot, flushMicrotasks } from './storeHarness.mjs';
import { importUi, toastTexts } from '../helpers/pageDom.mjs';

const stored = Array.from({ length: 300 }, (_, i) =>
  storedSlot(3000 + i, `s${i}`, { sourceLabel: '本地导入', src: `s${i}.mp3`, mediaPath: `sounds/s${i}.mp3` }));
// An in-memory address of an earlier run is dead; the rest of a record is kept as it was.
stored[200].audioUrl = 'blob:pellow://app/dead';
stored[201].extraField = { kept: [1, 2] };
const snapshot = {
  version: 1,
  categories: [{ id: 'host', name: '主持' }, { id: 'small', name: '小' }],
  soundsByCategory: { host: stored, small: stored.slice(0, 10) },
};
const { store, host: deskHost } = await loadStore({ snapshot });
const { overflowNoticeText } = await importUi('store/slotOverflow.js');

await store.hydrateAppStore();

test('the board shows 126 and the state keeps all 300', () => {
  assert.equal(store.soundsByCategory.host.length, 126);
  assert.equal(store.soundsByCategory.host[125].name, 's125');
  const collected = store.collectStoreSnapshot().soundsByCategory;
  assert.equal(collected.host.length, 300);
  assert.deepEqual(collected.host.slice(126), stored.slice(126).map((r, i) => (i + 126 === 200 ? { ...r, audioUrl: '' } : r)));
  assert.equal(collected.small.length, 40, 'a short list is only filled up');
});

test('the user is told once which category holds more than the board shows, when the shell shows', async () => {
  assert.deepEqual(toastTexts(document).filter((text) => text.includes('超出面板')), [], 'not while the shell is hidden');
  document.getElementById('app-wrapper').classList.remove('hidden');
  await flushMicrotasks();
  const notices = toastTexts(document).filter((text) => text.includes('超出面板'));
  assert.deepEqual(notices, [overflowNoticeText([{ title: '主持', count: 174 }])]);
  assert.match(notices[0], /「主持」174 个/);
});

test('an edit saves the shown slots followed by the kept records', async (t) => {
  t.mock.timers.enable({ apis: ['setTimeout'] });
  store.soundsByCategory.host[0].name = '改名';
  store.scheduleAppStoreSave();
  t.mock.timers.tick(600);
  await flushMicrotasks();
  const host = savedSnapshots(deskHost).at(-1).soundsByCategory.host;
  assert.equal(host.length, 300);
  assert.equal(host[0].name, '改名');
  assert.deepEqual(host.slice(202).map((r) => r.name), stored.slice(202).map((r) => r.name));
  assert.deepEqual(host[201].extraField, { kept: [1, 2] });
});
