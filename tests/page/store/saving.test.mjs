// Debounced saving under fake timers: one save per burst, none for an
// unchanged snapshot, never two at once.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { loadStore, invocations, flushMicrotasks } from './storeHarness.mjs';

// save_app_store answers only when the test lets it.
const pending = [];
let inFlight = 0;
let mostAtOnce = 0;
let failNext = false;
const { host, store, state, replacePageHooksForTest } = await loadStore({
  answers: {
    save_app_store: () => {
      inFlight += 1;
      mostAtOnce = Math.max(mostAtOnce, inFlight);
      const fail = failNext;
      failNext = false;
      return new Promise((resolve, reject) => {
        pending.push(() => {
          inFlight -= 1;
          if (fail) reject(new Error('disk full'));
          else resolve(null);
        });
      });
    },
  },
});

let shortcutSyncRequests = 0;
replacePageHooksForTest({ scheduleGlobalShortcutSync: () => { shortcutSyncRequests += 1; } });

const saveCount = () => invocations(host, 'save_app_store').length;
const lastSaved = () => invocations(host, 'save_app_store').at(-1).args.request.snapshot;
async function answerSaves() {
  while (pending.length) pending.shift()();
  await flushMicrotasks();
}

test('requests before the store has loaded are ignored', async (t) => {
  t.mock.timers.enable({ apis: ['setTimeout'] });
  store.scheduleAppStoreSave();
  t.mock.timers.tick(5000);
  await store.saveAppStoreNow();
  assert.equal(saveCount(), 0);
  await store.hydrateAppStore();
  assert.equal(saveCount(), 0, 'loading an unchanged store writes nothing');
});

test('a burst of requests gives one save 600 ms after the last', async (t) => {
  t.mock.timers.enable({ apis: ['setTimeout'] });
  for (let i = 0; i < 5; i += 1) {
    state.volume = 60 + i;
    store.scheduleAppStoreSave();
    t.mock.timers.tick(100);
  }
  t.mock.timers.tick(499);
  assert.equal(saveCount(), 0);
  t.mock.timers.tick(1);
  assert.equal(saveCount(), 1);
  assert.equal(lastSaved().state.volume, 64);
  assert.equal(shortcutSyncRequests, 5, 'every request restarts the hotkey synchronisation');
  await answerSaves();
});

test('a request with nothing changed sends nothing', async (t) => {
  t.mock.timers.enable({ apis: ['setTimeout'] });
  store.scheduleAppStoreSave();
  t.mock.timers.tick(600);
  await store.saveAppStoreNow();
  assert.equal(saveCount(), 1);
});

test('a request during a save leads to exactly one more save after it, never two at once', async (t) => {
  t.mock.timers.enable({ apis: ['setTimeout'] });
  state.volume = 10;
  store.scheduleAppStoreSave();
  t.mock.timers.tick(600);
  assert.equal(saveCount(), 2);
  for (const volume of [11, 12, 13]) {
    state.volume = volume;
    store.scheduleAppStoreSave();
    t.mock.timers.tick(600);
    await store.saveAppStoreNow();
  }
  assert.equal(saveCount(), 2, 'nothing is sent while a save is in flight');
  await answerSaves();
  t.mock.timers.tick(599);
  assert.equal(saveCount(), 2);
  t.mock.timers.tick(1);
  assert.equal(saveCount(), 3);
  assert.equal(lastSaved().state.volume, 13);
  await answerSaves();
  t.mock.timers.tick(5000);
  assert.equal(saveCount(), 3);
  assert.equal(mostAtOnce, 1);
});

test('after a failed save the same snapshot is written again', async (t) => {
  t.mock.timers.enable({ apis: ['setTimeout'] });
  state.volume = 20;
  failNext = true;
  const errors = [];
  const original = console.error;
  console.error = (...args) => errors.push(args);
  try {
    store.scheduleAppStoreSave();
    t.mock.timers.tick(600);
    await answerSaves();
  } finally {
    console.error = original;
  }
  assert.equal(errors[0][0], 'save_app_store failed');
  store.scheduleAppStoreSave();
  t.mock.timers.tick(600);
  assert.equal(saveCount(), 5);
  assert.deepEqual(lastSaved(), invocations(host, 'save_app_store').at(-2).args.request.snapshot);
  await answerSaves();
});

test('flushing writes a waiting save at once, after the one in flight', async (t) => {
  t.mock.timers.enable({ apis: ['setTimeout'] });
  state.volume = 30;
  store.scheduleAppStoreSave();
  t.mock.timers.tick(600);
  assert.equal(saveCount(), 6);
  state.volume = 31;
  store.scheduleAppStoreSave();
  const flushed = store.flushPendingSave();
  await flushMicrotasks();
  assert.equal(saveCount(), 6, 'waits for the save in flight');
  await answerSaves();
  assert.equal(saveCount(), 7);
  assert.equal(lastSaved().state.volume, 31);
  await answerSaves();
  await flushed;
  t.mock.timers.tick(5000);
  assert.equal(saveCount(), 7, 'the debounced save was cancelled');
  assert.equal(mostAtOnce, 1);
});
