// The synchronisation of the wanted system-wide shortcuts, against a fake
// native registry that can hold combinations "taken by another program".
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { installPageDom, importUi, captureConsoleErrors, settle } from '../helpers/pageDom.mjs';
import { createFakeDeskHost } from '../helpers/fakeDeskHost.mjs';
import { installLibrary, slot, track } from './fixtures.mjs';

const taken = new Set();
let refuseNext = null;
let holdAnswers = null;
function fakeRegistry({ request }) {
  if (refuseNext) {
    const error = refuseNext;
    refuseNext = null;
    return Promise.reject(error);
  }
  const wanted = [...new Set(request.shortcuts.map((text) => text.trim()).filter(Boolean))].sort();
  const answer = {
    registered: wanted.filter((text) => !taken.has(text)),
    failed: wanted.filter((text) => taken.has(text)).map((shortcut) => ({ shortcut, reason: 'the combination is held by another program' })),
  };
  if (holdAnswers) return new Promise((resolve) => { holdAnswers.push(() => resolve(answer)); });
  return answer;
}

const host = createFakeDeskHost({ answers: { sync_global_shortcuts: fakeRegistry } });
installPageDom({ deskHost: host });
const { state } = await importUi('shell/state.js');
const {
  getDesiredGlobalShortcutList, syncGlobalShortcutsNow, scheduleGlobalShortcutSync, shortcutRuntime, buildDefaultAppShortcuts,
} = await importUi('hotkeys/index.js');

const library = await installLibrary({
  categories: {
    host: [slot(1, '掌声', { global: 'ctrl+k', part: 'A' }), slot(2, '', { global: 'Alt+2' })],
    game: [slot(41, '枪声', { global: 'Ctrl+K' }), slot(42, '爆炸', { global: 'b' })],
  },
  playlist: [track(300, '片头', { global: 'Shift+F2', part: 'X' })],
});

function syncCalls() {
  return host.log.filter((entry) => entry.command === 'sync_global_shortcuts').map((entry) => entry.args.request.shortcuts);
}

function reset(mode = 'global', restore = 'global') {
  Object.assign(state, { shortcutType: mode, shortcutRestoreType: restore });
  state.appShortcuts = { ...buildDefaultAppShortcuts(), bgm_next: 'ctrl+k', shortcut_master_toggle: 'Ctrl+Alt+M' };
  host.log.length = 0;
  shortcutRuntime.lastSyncedPayload = '';
  taken.clear();
}

test('the wanted list follows the mode, normalised, without duplicates, sorted', () => {
  const cases = [
    ['global', 'global', ['Alt+2', 'B', 'Ctrl+Alt+M', 'Ctrl+K', 'Shift+F2']],
    ['part', 'part', []],
    ['none', 'global', ['Ctrl+Alt+M']],
    ['none', 'part', []],
  ];
  for (const [mode, restore, expected] of cases) {
    reset(mode, restore);
    assert.deepEqual(getDesiredGlobalShortcutList(), expected, `${mode}/${restore}`);
  }
});

test('an unchanged list makes no native call; a changed one does', async () => {
  reset();
  await syncGlobalShortcutsNow();
  await syncGlobalShortcutsNow();
  assert.deepEqual(syncCalls(), [['Alt+2', 'B', 'Ctrl+Alt+M', 'Ctrl+K', 'Shift+F2']]);
  library.soundsByCategory.game[1].global_shortcut = 'F8';
  await syncGlobalShortcutsNow();
  await syncGlobalShortcutsNow();
  assert.equal(syncCalls().length, 2);
  assert.deepEqual(syncCalls()[1], ['Alt+2', 'Ctrl+Alt+M', 'Ctrl+K', 'F8', 'Shift+F2']);
  library.soundsByCategory.game[1].global_shortcut = 'b';
});

test('a combination that failed is reported and tried again while the list stays the same', async () => {
  reset();
  taken.add('Ctrl+K');
  const errors = await captureConsoleErrors(() => syncGlobalShortcutsNow());
  assert.equal(errors.length, 1);
  assert.equal(errors[0][0], 'global shortcut registration failed');
  assert.deepEqual(errors[0][1], [{ shortcut: 'Ctrl+K', reason: 'the combination is held by another program' }]);

  // The other program lets go; the same list is sent again and now fully taken.
  taken.clear();
  const later = await captureConsoleErrors(() => syncGlobalShortcutsNow());
  assert.deepEqual(later, []);
  assert.equal(syncCalls().length, 2);
  assert.deepEqual(syncCalls()[0], syncCalls()[1]);
  await syncGlobalShortcutsNow();
  assert.equal(syncCalls().length, 2, 'once everything registered, the same list is not sent again');
});

test('a refused call is logged and the same list is sent at the next sync', async () => {
  reset();
  await syncGlobalShortcutsNow();
  library.bgmState.playlist[0].global_shortcut = 'Shift+F3';
  refuseNext = 'failed to unregister shortcut `Shift+F2`: BadValue';
  const errors = await captureConsoleErrors(() => syncGlobalShortcutsNow());
  assert.deepEqual(errors.map((args) => args[0]), ['sync_global_shortcuts failed']);
  await syncGlobalShortcutsNow();
  assert.equal(syncCalls().length, 3);
  assert.deepEqual(syncCalls()[2], syncCalls()[1]);
  library.bgmState.playlist[0].global_shortcut = 'Shift+F2';
});

test('requests made while a call is in flight collapse into one follow-up call', async (t) => {
  t.mock.timers.enable({ apis: ['setTimeout'] });
  reset();
  holdAnswers = [];
  const first = syncGlobalShortcutsNow();
  await settle();
  library.soundsByCategory.host[0].global_shortcut = 'F7';
  await syncGlobalShortcutsNow();
  await syncGlobalShortcutsNow();
  assert.equal(syncCalls().length, 1);
  holdAnswers.shift()();
  holdAnswers = null;
  await first;
  t.mock.timers.tick(119);
  await settle();
  assert.equal(syncCalls().length, 1);
  t.mock.timers.tick(1);
  await settle();
  assert.equal(syncCalls().length, 2);
  assert.ok(syncCalls()[1].includes('F7'));
  library.soundsByCategory.host[0].global_shortcut = 'ctrl+k';
});

test('every schedule request restarts the 120 ms timer', async (t) => {
  t.mock.timers.enable({ apis: ['setTimeout'] });
  reset();
  for (let i = 0; i < 5; i += 1) {
    scheduleGlobalShortcutSync();
    t.mock.timers.tick(100);
  }
  await settle();
  assert.equal(syncCalls().length, 0);
  t.mock.timers.tick(20);
  await settle();
  assert.equal(syncCalls().length, 1);
});

test('without the native bridge nothing is scheduled or sent', async (t) => {
  t.mock.timers.enable({ apis: ['setTimeout'] });
  reset();
  delete window.deskHost;
  try {
    scheduleGlobalShortcutSync();
    t.mock.timers.tick(500);
    await syncGlobalShortcutsNow();
    assert.equal(shortcutRuntime.syncTimer, null);
  } finally {
    window.deskHost = host;
  }
  assert.equal(syncCalls().length, 0);
});
