// Stored data that cannot be loaded or applied is never replaced by the
// defaults: saving stays off for the run and the user is told.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { loadStore, invocations, ROOTS, flushMicrotasks, storedSlot } from './storeHarness.mjs';
import { captureConsoleErrors, settle } from '../helpers/pageDom.mjs';

const LOAD_ERROR = '读取本地配置失败，请检查数据文件是否损坏。/home/u/.config/pellow-desk/state.json: expected value at line 1 column 1';
let loadAnswer = () => Promise.reject(LOAD_ERROR);
const { host, store, state, replacePageHooksForTest } = await loadStore({
  answers: { load_app_store: () => loadAnswer() },
});
const { registerSnapshotSection } = store;
let throwingRestore = false;
registerSnapshotSection('recorder', {
  collect: () => ({ owned: true }),
  restore: () => {
    if (throwingRestore) throw new Error('recorder settings unreadable');
  },
});
let shortcutSyncRequests = 0;
replacePageHooksForTest({ scheduleGlobalShortcutSync: () => { shortcutSyncRequests += 1; } });

const wrapper = document.getElementById('app-wrapper');
const toastTexts = () => [...document.querySelectorAll('#toast-container .toast-item')].map((toast) => toast.textContent);

async function changeAndWait(t) {
  t.mock.timers.enable({ apis: ['setTimeout'] });
  state.volume += 1;
  store.scheduleAppStoreSave();
  t.mock.timers.tick(5000);
  await store.flushPendingSave();
  t.mock.timers.reset();
}

test('a failed load keeps saving off and tells the user once the shell shows', async (t) => {
  const errors = await captureConsoleErrors(() => store.hydrateAppStore());
  assert.deepEqual(errors.map((args) => args[0]), ['load_app_store failed']);
  assert.equal(errors[0][1], LOAD_ERROR);
  assert.equal(store.storeRuntime.saveBlocked, true);
  assert.equal(store.soundsByCategory.host[0].name, '主持笑声', 'the page runs on its defaults');
  store.scheduleAppStoreSave();
  assert.deepEqual(toastTexts(), [], 'nothing shows while the shell is hidden');
  wrapper.classList.remove('hidden');
  await settle();
  assert.deepEqual(toastTexts(), ['读取本地配置失败，本次修改不会保存，请检查数据文件是否损坏。']);

  await changeAndWait(t);
  assert.equal(invocations(host, 'save_app_store').length, 0);
  assert.equal(shortcutSyncRequests, 2, 'hotkeys are still synchronised');
  assert.equal(toastTexts().length, 2, 'the first change repeats the notice');
  await changeAndWait(t);
  assert.equal(toastTexts().length, 2);
});

const cases = [
  ['a snapshot that is no object', () => ({ snapshot: [1, 2, 3], ...ROOTS })],
  ['a section that cannot be applied', () => {
    throwingRestore = true;
    return { snapshot: { categories: [{ id: 'kept', name: '保留' }], soundsByCategory: { kept: [storedSlot(7, 'k', { sourceLabel: '本地导入', src: 'k.mp3' })] }, recorder: {} }, ...ROOTS };
  }],
];

for (const [name, answer] of cases) {
  test(`${name} keeps saving off`, async (t) => {
    store.storeRuntime.saveBlocked = false;
    loadAnswer = async () => answer();
    const errors = await captureConsoleErrors(() => store.hydrateAppStore());
    assert.ok(errors.some((args) => args[0] === 'load_app_store failed'));
    assert.equal(store.storeRuntime.saveBlocked, true);
    assert.equal(store.storeRuntime.ready, true);
    await changeAndWait(t);
    assert.equal(invocations(host, 'save_app_store').length, 0);
  });
}

test('the other parts of a snapshot are applied when one section fails', () => {
  assert.deepEqual(store.categories.map((c) => c.id), ['kept']);
  assert.equal(store.soundsByCategory.kept[0].index, 7);
});

test('a first start without stored data saves as usual', async (t) => {
  store.storeRuntime.saveBlocked = false;
  throwingRestore = false;
  loadAnswer = async () => ({ snapshot: null, ...ROOTS });
  await store.hydrateAppStore();
  assert.equal(store.storeRuntime.saveBlocked, false);
  await changeAndWait(t);
  await flushMicrotasks();
  assert.equal(invocations(host, 'save_app_store').length, 1);
});
