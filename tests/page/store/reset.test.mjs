// Resetting all local data.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { loadStore, invocations, flushMicrotasks } from './storeHarness.mjs';
import { click, captureConsoleErrors } from '../helpers/pageDom.mjs';

let resetFails = false;
const { host, store, state, replacePageHooksForTest } = await loadStore({
  answers: {
    reset_app_store: () => (resetFails ? Promise.reject('Permission denied (os error 13)') : Promise.resolve(null)),
  },
});
await store.hydrateAppStore();
const steps = [];
replacePageHooksForTest({
  pauseAllPlayers: () => steps.push('pause players'),
  cleanupRecorderRuntime: async () => steps.push('recorder released'),
});
const { resetEffects } = await import(new URL('../../../ui/js/store/storeReset.js', import.meta.url).href);
resetEffects.reloadPage = () => steps.push('reload');
const toastTexts = () => [...document.querySelectorAll('#toast-container .toast-item')].map((toast) => toast.textContent);

test('the reset asks first and does nothing when cancelled', async () => {
  store.resetApplicationData();
  const question = document.querySelector('#editor-confirm-modal .close-confirm-message').textContent;
  assert.ok(question.startsWith('确定要初始化软件吗？'));
  click(document.getElementById('editor-confirm-cancel'));
  await flushMicrotasks();
  assert.equal(invocations(host, 'reset_app_store').length, 0);
  assert.equal(store.storeRuntime.ready, true);
});

test('a failed reset keeps the data and returns to saving', async () => {
  state.operationConfirmEnabled = false;
  resetFails = true;
  const errors = await captureConsoleErrors(() => store.resetApplicationData());
  assert.deepEqual(errors.map((args) => args[0]), ['reset_app_store failed']);
  assert.equal(toastTexts().at(-1), '初始化失败，请重试');
  assert.deepEqual([store.storeRuntime.ready, store.storeRuntime.hydrating], [true, false]);
  assert.equal(steps.includes('reload'), false);
  steps.length = 0;
});

test('a confirmed reset stops saving, clears the hotkeys, empties the data and reloads', async (t) => {
  t.mock.timers.enable({ apis: ['setTimeout'] });
  resetFails = false;
  state.volume = 5;
  store.scheduleAppStoreSave();
  await store.resetApplicationData();
  const commands = host.log.filter((entry) => entry.kind === 'invoke').map((entry) => entry.command);
  assert.deepEqual(commands.slice(-2), ['sync_global_shortcuts', 'reset_app_store']);
  assert.deepEqual(invocations(host, 'sync_global_shortcuts').at(-1).args, { request: { shortcuts: [] } });
  assert.deepEqual(steps, ['pause players', 'recorder released']);
  assert.equal(toastTexts().at(-1), '初始化完成，正在恢复默认状态...');
  t.mock.timers.tick(259);
  assert.equal(steps.includes('reload'), false);
  t.mock.timers.tick(1);
  assert.equal(steps.at(-1), 'reload');
  t.mock.timers.tick(5000);
  assert.equal(invocations(host, 'save_app_store').length, 0, 'the waiting save was dropped');
  store.scheduleAppStoreSave();
  t.mock.timers.tick(5000);
  assert.equal(invocations(host, 'save_app_store').length, 0, 'saving stays off until the reload');
});
