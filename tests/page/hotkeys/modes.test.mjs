// The three hotkey modes, the header and controller buttons, and the resync
// every mode change schedules.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { installPageDom, importUi, click, settle } from '../helpers/pageDom.mjs';
import { createFakeDeskHost } from '../helpers/fakeDeskHost.mjs';
import { installLibrary, slot } from './fixtures.mjs';

const host = createFakeDeskHost({ answers: { sync_global_shortcuts: ({ request }) => ({ registered: request.shortcuts, failed: [] }) } });
installPageDom({ deskHost: host });
const { state } = await importUi('shell/state.js');
const { pageReady } = await importUi('main.js');
await pageReady;
const { buildDefaultAppShortcuts, setShortcutMode, toggleShortcutEnabledState, shortcutRuntime } = await importUi('hotkeys/index.js');

await installLibrary({ categories: { host: [slot(1, '掌声', { global: 'Ctrl+K', part: 'K' })] } });
state.appShortcuts = { ...buildDefaultAppShortcuts(), shortcut_master_toggle: 'Ctrl+Alt+M' };

const headerLabel = () => document.querySelector('#header-shortcut-btn .shortcut-label').textContent;

test('the header button cycles off, local, global and remembers the last mode that was on', () => {
  setShortcutMode('none');
  const seen = [];
  for (let i = 0; i < 3; i += 1) {
    click(document.querySelector('#header-shortcut-btn'));
    seen.push([state.shortcutType, state.shortcutRestoreType, state.shortcutMasterEnabled, headerLabel(), document.querySelector('#shortcut-mode-btn').textContent]);
  }
  assert.deepEqual(seen, [
    ['part', 'part', true, '快捷键: 局部', '快捷键: 局部'],
    ['global', 'global', true, '快捷键: 全局', '快捷键: 全局'],
    ['none', 'global', false, '快捷键: 关', '快捷键: 关'],
  ]);
  click(document.querySelector('#shortcut-mode-btn'));
  assert.equal(state.shortcutType, 'part');
  // The editor's mode pill follows.
  assert.match(document.getElementById('editor-shortcut-mode-pill').className, /\bpart\b/);
});

test('an unknown mode counts as off; the master toggle restores the remembered mode', () => {
  setShortcutMode('global');
  setShortcutMode('sometimes');
  assert.equal(state.shortcutType, 'none');
  assert.equal(state.shortcutRestoreType, 'global');
  toggleShortcutEnabledState();
  assert.equal(state.shortcutType, 'global');
  toggleShortcutEnabledState();
  assert.equal(state.shortcutType, 'none');
});

test('a mode change reaches the native registry 120 ms later', async (t) => {
  t.mock.timers.enable({ apis: ['setTimeout'] });
  shortcutRuntime.lastSyncedPayload = '';
  host.log.length = 0;
  setShortcutMode('part');
  setShortcutMode('global');
  t.mock.timers.tick(120);
  await settle();
  setShortcutMode('none');
  t.mock.timers.tick(120);
  await settle();
  const lists = host.log.filter((entry) => entry.command === 'sync_global_shortcuts').map((entry) => entry.args.request.shortcuts);
  assert.deepEqual(lists, [['Ctrl+Alt+M', 'Ctrl+K'], ['Ctrl+Alt+M']]);
});
