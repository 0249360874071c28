// A save that fails is shown once, retried without a further change until it
// works, and closing the window asks while the change is unsaved.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { loadStore, invocations, flushMicrotasks } from './storeHarness.mjs';
import { importUi, click, toastTexts } from '../helpers/pageDom.mjs';

let failing = 'No space left on device';
const { host, store, state } = await loadStore({
  answers: {
    save_app_store: () => (failing ? Promise.reject(failing) : Promise.resolve(null)),
  },
});
const { handleWindowAction } = await importUi('shell/windowActions.js');
const { closeWindowAfterSave } = await importUi('shell/closeWindow.js');
const { unsavedChangeReason, SAVE_RETRY_FIRST_MS, SAVE_RETRY_MAX_MS } = await importUi('store/storeSaving.js');
const { SAVE_RECOVERED_TEXT, saveFailedText } = await importUi('store/saveFailureNotice.js');

const saveCount = () => invocations(host, 'save_app_store').length;
const $ = (selector) => document.querySelector(selector);
const quietly = async (fn) => {
  const original = console.error;
  console.error = () => {};
  try {
    return await fn();
  } finally {
    console.error = original;
  }
};
async function tick(t, ms) {
  t.mock.timers.tick(ms);
  await flushMicrotasks();
}

await store.hydrateAppStore();

// Every toast shown, also those already gone again.
const shownToasts = [];
new window.MutationObserver((records) => {
  for (const record of records) for (const node of record.addedNodes) shownToasts.push(node.textContent);
}).observe(document.getElementById('toast-container'), { childList: true });

test('a failing save is shown once and retried with growing waits until it works', async (t) => {
  t.mock.timers.enable({ apis: ['setTimeout'] });
  await quietly(async () => {
    state.volume = 71;
    store.scheduleAppStoreSave();
    await tick(t, 600);
    assert.equal(saveCount(), 1);
    assert.deepEqual(toastTexts(document).filter((text) => text.startsWith('保存失败')), [saveFailedText(failing)]);
    assert.match(saveFailedText(failing), /No space left on device/);
    assert.equal(unsavedChangeReason(), failing);

    // No further change is needed: the retries come on their own, each wait
    // twice the one before, up to the cap.
    let wait = SAVE_RETRY_FIRST_MS;
    for (let attempt = 2; attempt <= 6; attempt += 1) {
      await tick(t, wait - 1);
      assert.equal(saveCount(), attempt - 1, `before retry ${attempt}`);
      await tick(t, 1);
      assert.equal(saveCount(), attempt, `retry ${attempt}`);
      wait = Math.min(wait * 2, SAVE_RETRY_MAX_MS);
    }
    await flushMicrotasks();
    assert.equal(shownToasts.filter((text) => text.startsWith('保存失败')).length, 1, 'told once per run of failures');

    failing = '';
    await tick(t, wait);
    assert.equal(saveCount(), 7);
  });
  assert.equal(invocations(host, 'save_app_store').at(-1).args.request.snapshot.state.volume, 71);
  await flushMicrotasks();
  assert.ok(shownToasts.includes(SAVE_RECOVERED_TEXT));
  assert.equal(unsavedChangeReason(), '');
  await tick(t, SAVE_RETRY_MAX_MS * 2);
  assert.equal(saveCount(), 7, 'no retry after success');
});

test('closing asks while a change is unsaved; cancelling keeps the window', async () => {
  failing = 'Is a directory';
  state.volume = 72;
  host.windowLog.length = 0;
  await quietly(async () => {
    handleWindowAction('close');
    click($('#close-confirm-ok'));
    for (let i = 0; i < 10; i += 1) await flushMicrotasks();
  });
  const modal = $('#unsaved-close-confirm-modal');
  assert.ok(modal, 'the unsaved-change question');
  assert.match(modal.textContent, /Is a directory/);
  assert.deepEqual(host.windowLog, [], 'nothing closed while asking');
  click($('#unsaved-close-cancel'));
  assert.equal($('#unsaved-close-confirm-modal'), null);
  assert.deepEqual(host.windowLog, []);

  // Asked again, the user may close anyway.
  await quietly(async () => {
    await closeWindowAfterSave();
  });
  click($('#unsaved-close-ok'));
  await flushMicrotasks();
  assert.deepEqual(host.windowLog, ['close']);
});

test('a close from the window system stops the native deadline before asking', async () => {
  host.windowLog.length = 0;
  await quietly(() => closeWindowAfterSave({ askedByWindowSystem: true }));
  assert.deepEqual(host.windowLog, ['keepOpen']);
  assert.ok($('#unsaved-close-confirm-modal'));
  failing = '';
  click($('#unsaved-close-cancel'));
  await quietly(() => closeWindowAfterSave({ askedByWindowSystem: true }));
  assert.deepEqual(host.windowLog, ['keepOpen', 'keepOpen', 'close'], 'a save that works closes without a question');
});
