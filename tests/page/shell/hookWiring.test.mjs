// Every late-bound hook of the shell is installed by exactly one subsystem of
// the real module graph: a hook left at its default is a dead control.
import test from 'node:test';
import assert from 'node:assert/strict';
import { installPageDom, importUi } from '../helpers/pageDom.mjs';
import { createFakeDeskHost } from '../helpers/fakeDeskHost.mjs';

installPageDom({ deskHost: createFakeDeskHost() });
await importUi('subsystems.js');
const { uninstalledPageHooks, installPageHooks } = await importUi('shell/pageHooks.js');

test('every page hook is installed by a subsystem', () => {
  assert.deepEqual(uninstalledPageHooks(), []);
});

test('a hook cannot be installed a second time, nor by another subsystem', () => {
  assert.throws(() => installPageHooks('store', { scheduleAppStoreSave: () => {} }), /installed twice/);
  assert.throws(() => installPageHooks('board', { scheduleAppStoreSave: () => {} }), /belongs to store, not board/);
});
