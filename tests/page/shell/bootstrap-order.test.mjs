// Start-up with a stored theme, route and pin, through a fake page interface.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { installPageDom, importUi } from '../helpers/pageDom.mjs';
import { createFakeDeskHost } from '../helpers/fakeDeskHost.mjs';

const firstVisibleFrame = {};
const host = createFakeDeskHost({
  answers: {
    get_app_version: ' 0.1.20 ',
    // Sent right after the wrapper is shown: what the user sees first.
    set_window_display_mode: () => {
      const wrapper = document.getElementById('app-wrapper');
      Object.assign(firstVisibleFrame, {
        hidden: wrapper.classList.contains('hidden'),
        theme: document.documentElement.getAttribute('data-theme'),
        activePage: document.querySelector('.page-shell.active')?.id,
        mini: document.body.classList.contains('app-mini-mode'),
        version: document.getElementById('head-title').textContent,
      });
      return null;
    },
  },
});
installPageDom({ deskHost: host });

// The real page with stand-ins for the subsystems' start-up steps.
const { startPage, startupSteps } = await importUi('page.js');
const { replacePageHooksForTest } = await importUi('shell/pageHooks.js');
const { state } = await importUi('shell/state.js');
const { listenNative } = await importUi('shell/bridge.js');

const steps = [];
const mark = (name) => () => { steps.push(name); host.log.push({ kind: 'step', name }); };
let hiddenWhileHydrating = null;
const standIns = {
  ...startupSteps,
  bindGlobalShortcutEvent: async () => { mark('shortcut-event')(); await listenNative('global-shortcut-triggered', () => {}); },
  bindAppUpdateEvents: mark('update-events'),
  bindNativeFileDrops: mark('file-drops'),
  hydrateAppStore: async () => {
    mark('hydrate')();
    hiddenWhileHydrating = document.getElementById('app-wrapper').classList.contains('hidden');
    Object.assign(state, { theme: 'theme4', route: 'cloud-sounds', pinned: true });
    document.documentElement.setAttribute('data-theme', state.theme);
  },
  recoverCutOffRecordings: mark('recorder-recovery'),
  hydrateAudioOutputDevices: (options) => mark(`devices silent=${options?.silent}`)(),
  syncGlobalShortcutsNow: mark('sync-shortcuts'),
  scheduleAutoUpdateCheck: mark('auto-update-check'),
  initCloudLibrary: mark('cloud-library'),
};
replacePageHooksForTest({ renderCloudPage: mark('render-cloud') });

await startPage(standIns);

test('start-up steps run strictly in order', () => {
  const order = host.log.map((entry) => (entry.kind === 'step' ? entry.name : `${entry.kind}:${entry.command || entry.event}`));
  assert.deepEqual(order, [
    // Bound with the page's events, before the start-up sequence.
    'listen:audio-output-server-returned',
    'shortcut-event',
    'listen:global-shortcut-triggered',
    'update-events',
    'file-drops',
    'hydrate',
    'recorder-recovery',
    'devices silent=true',
    'sync-shortcuts',
    'render-cloud',
    'invoke:get_app_version',
    'invoke:set_window_display_mode',
    'auto-update-check',
    'cloud-library',
    'invoke:set_always_on_top',
  ]);
  assert.equal(steps.filter((name) => name === 'auto-update-check').length, 1);
});

test('the stored theme, route and layout are in place on the first visible frame', () => {
  assert.equal(hiddenWhileHydrating, true);
  assert.deepEqual(firstVisibleFrame, {
    hidden: false,
    theme: 'theme4',
    activePage: 'page-cloud',
    mini: false,
    version: 'Pellow音效',
  });
});

test('the native version, window mode and pin are applied', () => {
  assert.equal(state.version, '0.1.20');
  assert.deepEqual(host.log.find((entry) => entry.command === 'set_window_display_mode').args, { mini: false });
  assert.deepEqual(host.log.find((entry) => entry.command === 'set_always_on_top').args, { value: true });
  assert.ok(document.querySelector('[data-route="cloud-sounds"]').classList.contains('menu-selected'));
});
