// Closing the window writes the pending save first.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { installPageDom, importUi, click, settle } from '../helpers/pageDom.mjs';
import { createFakeDeskHost } from '../helpers/fakeDeskHost.mjs';

const host = createFakeDeskHost();
installPageDom({ deskHost: host });
// The real subsystems install their hooks first; this test's stand-ins replace some of them.
await importUi('subsystems.js');
const { replacePageHooksForTest } = await importUi('shell/pageHooks.js');
const { handleWindowAction } = await importUi('shell/windowActions.js');
const { CLOSE_SAVE_WAIT_MS } = await importUi('shell/constants.js');

const $ = (selector) => document.querySelector(selector);

test('the window closes only after the pending save has been written', async () => {
  const order = [];
  let finishSave;
  replacePageHooksForTest({
    flushPendingSave: () => new Promise((resolve) => {
      order.push('flush started');
      finishSave = () => { order.push('save written'); resolve(); };
    }),
  });
  host.window.close = () => { order.push('close'); return Promise.resolve(); };
  handleWindowAction('close');
  click($('#close-confirm-ok'));
  await settle();
  assert.deepEqual(order, ['flush started']);
  finishSave();
  await settle();
  assert.deepEqual(order, ['flush started', 'save written', 'close']);
});

test('a failing save does not keep the window open', async () => {
  const closed = [];
  replacePageHooksForTest({ flushPendingSave: async () => { throw new Error('disk full'); } });
  host.window.close = () => { closed.push(true); return Promise.resolve(); };
  const original = console.error;
  console.error = () => {};
  try {
    handleWindowAction('close');
    click($('#close-confirm-ok'));
    await settle();
  } finally {
    console.error = original;
  }
  assert.deepEqual(closed, [true]);
});

test('a save that never answers delays closing only up to its limit', async (t) => {
  t.mock.timers.enable({ apis: ['setTimeout'] });
  const closed = [];
  replacePageHooksForTest({ flushPendingSave: () => new Promise(() => {}) });
  host.window.close = () => { closed.push(true); return Promise.resolve(); };
  handleWindowAction('close');
  click($('#close-confirm-ok'));
  await Promise.resolve();
  t.mock.timers.tick(CLOSE_SAVE_WAIT_MS - 1);
  for (let i = 0; i < 5; i += 1) await Promise.resolve();
  assert.deepEqual(closed, []);
  t.mock.timers.tick(1);
  for (let i = 0; i < 5; i += 1) await Promise.resolve();
  assert.deepEqual(closed, [true]);
});
