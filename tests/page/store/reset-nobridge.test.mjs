// Outside the application there is nothing to reset and nothing to save.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { loadStore } from './storeHarness.mjs';

const { store } = await loadStore({ bridge: false });

test('without the native bridge the page runs on its defaults and cannot reset', async () => {
  await store.hydrateAppStore();
  assert.deepEqual([store.storeRuntime.ready, store.storeRuntime.saveBlocked], [true, false]);
  assert.equal(store.soundsByCategory.host.length, 40);
  await store.resetApplicationData();
  assert.deepEqual([...document.querySelectorAll('.toast-item')].map((toast) => toast.textContent), ['当前环境不支持初始化']);
  assert.equal(document.getElementById('editor-confirm-modal'), null);
});
