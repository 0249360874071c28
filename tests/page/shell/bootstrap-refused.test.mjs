// Start-up where the shell refuses a subscription and commands fail.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { installPageDom, importUi, captureConsoleErrors } from '../helpers/pageDom.mjs';
import { createFakeDeskHost } from '../helpers/fakeDeskHost.mjs';

const host = createFakeDeskHost({
  listenFailures: ['global-shortcut-triggered'],
  failures: { get_app_version: 'Command get_app_version not found', set_always_on_top: 'main window not found' },
});
installPageDom({ deskHost: host });
// The real page with stand-ins for some of the subsystems' start-up steps.
const { startPage, startupSteps } = await importUi('page.js');
const { replacePageHooksForTest } = await importUi('shell/pageHooks.js');
const { state } = await importUi('shell/state.js');
const { listenNative } = await importUi('shell/bridge.js');

const ran = [];
const standIns = {
  ...startupSteps,
  bindGlobalShortcutEvent: () => listenNative('global-shortcut-triggered', () => {}),
  hydrateAppStore: async () => {
    state.pinned = true;
    throw new Error('store refused');
  },
  syncGlobalShortcutsNow: () => { ran.push('sync'); },
  scheduleAutoUpdateCheck: () => { ran.push('update-check'); },
  initCloudLibrary: async () => { ran.push('cloud'); throw new Error('manifest missing'); },
};
replacePageHooksForTest({ renderMySoundsModule: () => { throw new Error('renderer broke'); } });

let errors = [];
errors = await captureConsoleErrors(async () => {
  await startPage(standIns);
  await new Promise((resolve) => { setImmediate(resolve); });
});
const messages = errors.map((args) => String(args[0]));

test('refused steps are logged and the shell is still shown', () => {
  assert.equal(document.getElementById('app-wrapper').classList.contains('hidden'), false);
  assert.deepEqual(ran, ['sync', 'update-check', 'cloud']);
  assert.equal(state.version, '0.1.0');
  for (const expected of ['get_app_version failed', 'Failed to init cloud library:', 'restore always on top failed']) {
    assert.ok(messages.includes(expected), `logged ${expected}`);
  }
  assert.ok(messages.some((text) => text.includes('global shortcut event')));
  assert.ok(messages.some((text) => text.includes('store hydration')));
  assert.ok(messages.some((text) => text.includes('render page failed')));
});
