// Dispatch of key presses and system-wide presses to slots, tracks and
// application actions, with the modes and the duplicate rule.
import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { installPageDom, importUi, settle } from '../helpers/pageDom.mjs';
import { createFakeDeskHost } from '../helpers/fakeDeskHost.mjs';
import { installLibrary, keyDown, slot, track } from './fixtures.mjs';

const host = createFakeDeskHost();
installPageDom({ deskHost: host });
const { replacePageHooksForTest } = await importUi('shell/pageHooks.js');
const { state, settingsState } = await importUi('shell/state.js');
const { collectDomElements } = await importUi('shell/dom.js');
collectDomElements();
const hotkeys = await importUi('hotkeys/index.js');
const { startHotkeys, buildDefaultAppShortcuts, shortcutRuntime, triggerAppShortcutAction } = hotkeys;

const calls = [];
const record = (name) => (...args) => { calls.push([name, ...args]); };
let soundPlaying = false;
replacePageHooksForTest({
  playSoundEntity: record('playSound'),
  stopCurrentSound: record('stopSound'),
  pauseCurrentSound: record('pauseSound'),
  resumeCurrentSound: record('resumeSound'),
  isSoundPlaying: () => soundPlaying,
  syncBgmCurrent: record('syncBgm'),
  pauseBgmPlayback: record('pauseBgm'),
  toggleBgmPlayback: record('toggleBgm'),
  stepBgmTrack: record('stepBgm'),
  toggleBgmDucking: record('toggleDucking'),
  updateBgmMasterVolume: record('bgmVolume'),
  setMasterVolume: record('soundVolume'),
});
const library = await installLibrary({
  categories: {
    host: [slot(1, '', { global: 'Ctrl+J' }), slot(2, '掌声', { part: 'A', global: 'Ctrl+K' })],
    game: [slot(41, '枪声', { part: 'B', global: 'Ctrl+K' })],
  },
  playlist: [track(300, '片头', { part: 'T', global: 'Ctrl+T' })],
});
await startHotkeys();
const fireGlobal = (shortcut) => host.listeners.get('global-shortcut-triggered')({ event: 'global-shortcut-triggered', payload: { shortcut } });

let clock = 1000;
performance.now = () => clock;

beforeEach(() => {
  calls.length = 0;
  host.log.length = 0;
  clock += 10_000;
  soundPlaying = false;
  Object.assign(state, { shortcutType: 'global', shortcutRestoreType: 'global', shortcutMasterEnabled: true, editorOpen: false, route: 'my-sounds', volume: 50, shortcutVolumeStep: 10, soundPlaybackAction: 'stop' });
  state.appShortcuts = { ...buildDefaultAppShortcuts(), bgm_next: 'Ctrl+K', sound_toggle: 'Ctrl+J', shortcut_master_toggle: 'Ctrl+Alt+M' };
  Object.assign(library.bgmState, { currentId: null, isPlaying: false, volume: 37 });
  document.activeElement?.blur?.();
  document.hasFocus = () => true;
});

const named = (call) => [call[0], call[1]?.name ?? call[1]];

test('key presses fire by mode; the first named holder wins over an action', () => {
  const cases = [
    ['global', { key: 'k', ctrlKey: true }, [['playSound', '掌声']]],
    ['global', { key: 'a' }, []],
    ['global', { key: 't', ctrlKey: true }, [['syncBgm', '片头']]],
    // An empty slot holds Ctrl+J; the action bound to it fires instead.
    ['global', { key: 'j', ctrlKey: true }, []],
    ['part', { key: 'b' }, [['playSound', '枪声']]],
    ['part', { key: 'k', ctrlKey: true }, [['stepBgm', 'next']]],
    ['part', { key: 't' }, [['syncBgm', '片头']]],
    ['none', { key: 'b' }, []],
    ['none', { key: 'k', ctrlKey: true }, []],
  ];
  for (const [mode, init, expected] of cases) {
    calls.length = 0;
    clock += 1000;
    state.shortcutType = mode;
    const event = keyDown(document.body, init);
    assert.deepEqual(calls.map(named), expected, `${mode} ${JSON.stringify(init)}`);
    assert.equal(event.defaultPrevented, expected.length > 0 || (mode !== 'none' && init.key === 'j'));
  }
});

test('with hotkeys off only the master switch answers, and restores the remembered mode', () => {
  state.shortcutType = 'none';
  state.shortcutRestoreType = 'part';
  keyDown(document.body, { key: 'm', ctrlKey: true, altKey: true });
  assert.equal(state.shortcutType, 'part');
  assert.equal(state.shortcutMasterEnabled, true);
  assert.equal(document.getElementById('header-shortcut-btn').textContent.includes('快捷键: 局部'), true);
  clock += 1000;
  keyDown(document.body, { key: 'm', ctrlKey: true, altKey: true });
  assert.equal(state.shortcutType, 'none');
  assert.equal(state.shortcutRestoreType, 'part');
});

test('text entries and the open editor keep their keys; switches and sliders do not', () => {
  const cases = [
    ['#search-input', false],
    ['#volume-range', true],
    ['#loop-toggle-input', true],
  ];
  for (const [selector, fires] of cases) {
    calls.length = 0;
    clock += 1000;
    const element = document.querySelector(selector);
    element.focus();
    keyDown(element, { key: 'k', ctrlKey: true });
    assert.equal(calls.length, fires ? 1 : 0, selector);
  }
  calls.length = 0;
  const editable = document.createElement('div');
  editable.setAttribute('contenteditable', 'true');
  document.body.append(editable);
  keyDown(editable, { key: 'k', ctrlKey: true });
  editable.remove();
  state.editorOpen = true;
  keyDown(document.body, { key: 'k', ctrlKey: true });
  assert.equal(calls.length, 0);
});

test('a recording left behind off screen does not silence the hotkeys', () => {
  const cases = [
    ['settings capture, another page shown', () => {
      hotkeys.setSettingsShortcutCaptureAction('bgm_next');
      state.route = 'my-sounds';
    }],
    ['settings capture, another settings section shown', () => {
      hotkeys.setSettingsShortcutCaptureAction('bgm_next');
      Object.assign(state, { route: 'settings' });
      settingsState.activeName = 'base';
    }],
    ['editor capture, editor closed', () => { hotkeys.setShortcutCaptureState('global'); }],
  ];
  for (const [name, leaveBehind] of cases) {
    calls.length = 0;
    clock += 1000;
    leaveBehind();
    keyDown(document.body, { key: 'k', ctrlKey: true });
    clock += 1000;
    document.hasFocus = () => true;
    fireGlobal('Ctrl+K');
    assert.deepEqual(calls.map(named), [['playSound', '掌声'], ['playSound', '掌声']], name);
    hotkeys.setSettingsShortcutCaptureAction(null);
    hotkeys.setShortcutCaptureState(null);
  }
  // On screen, the same recording keeps the keys.
  calls.length = 0;
  hotkeys.setSettingsShortcutCaptureAction('bgm_next');
  state.route = 'settings';
  settingsState.activeName = 'notice';
  fireGlobal('Ctrl+K');
  assert.deepEqual(calls, []);
  hotkeys.setSettingsShortcutCaptureAction(null);
});

test('a held key fires on every repeat', () => {
  for (let i = 0; i < 3; i += 1) {
    clock += 30;
    keyDown(document.body, { key: 'k', ctrlKey: true, repeat: i > 0 });
  }
  assert.deepEqual(calls.map(named), [['playSound', '掌声'], ['playSound', '掌声'], ['playSound', '掌声']]);
});

test('system-wide presses act in the global mode only, or for the master switch when restorable', () => {
  const cases = [
    ['global', 'global', 'Ctrl+K', [['playSound', '掌声']]],
    ['global', 'global', ' ctrl+t ', [['syncBgm', '片头']]],
    ['global', 'global', 'Ctrl+Q', []],
    ['global', 'global', '', []],
    ['part', 'part', 'Ctrl+K', []],
    ['none', 'part', 'Ctrl+Alt+M', []],
  ];
  for (const [mode, restore, shortcut, expected] of cases) {
    calls.length = 0;
    clock += 1000;
    Object.assign(state, { shortcutType: mode, shortcutRestoreType: restore });
    fireGlobal(shortcut);
    assert.deepEqual(calls.map(named), expected, `${mode}/${restore} ${shortcut}`);
  }
  Object.assign(state, { shortcutType: 'none', shortcutRestoreType: 'global' });
  fireGlobal('Ctrl+K');
  assert.equal(calls.length, 0);
  fireGlobal('Ctrl+Alt+M');
  assert.equal(state.shortcutType, 'global');
});

test('a system-wide press is ignored while the focused page types or records', () => {
  document.querySelector('#search-input').focus();
  fireGlobal('Ctrl+K');
  assert.equal(calls.length, 0);
  // The same focus does not matter when another program has the focus.
  document.hasFocus = () => false;
  fireGlobal('Ctrl+K');
  assert.equal(calls.length, 1);
});

test('a global press and the key press of the same combination within 120 ms fire once', () => {
  fireGlobal('Ctrl+K');
  clock += 119;
  keyDown(document.body, { key: 'k', ctrlKey: true });
  assert.equal(calls.length, 1);
  clock += 120;
  keyDown(document.body, { key: 'k', ctrlKey: true });
  assert.equal(calls.length, 2);
  assert.equal(shortcutRuntime.lastTriggerSource, 'keydown');
  clock += 5;
  fireGlobal('Ctrl+K');
  assert.equal(calls.length, 2);
});

test('a track that is playing is paused; another one is made current and played', () => {
  Object.assign(library.bgmState, { currentId: 300, isPlaying: true });
  fireGlobal('Ctrl+T');
  Object.assign(library.bgmState, { currentId: 300, isPlaying: false });
  clock += 1000;
  fireGlobal('Ctrl+T');
  assert.deepEqual(calls, [['pauseBgm'], ['syncBgm', library.bgmState.playlist[0], true]]);
});

test('each application action reaches its player or window command', async () => {
  const cases = [
    ['sound_toggle', { soundPlaying: true }, [['stopSound']]],
    ['sound_toggle', { soundPlaying: true, action: 'pause' }, [['pauseSound']]],
    ['sound_toggle', { action: 'pause' }, [['resumeSound']]],
    ['sound_toggle', {}, []],
    ['bgm_toggle', {}, [['toggleBgm']]],
    ['bgm_duck_toggle', {}, [['toggleDucking']]],
    ['sound_volume_up', {}, [['soundVolume', 60]]],
    ['sound_volume_down', { step: 25 }, [['soundVolume', 25]]],
    ['bgm_volume_up', { step: 'x' }, [['bgmVolume', 47]]],
    ['bgm_volume_down', { step: 3 }, [['bgmVolume', 32]]],
    ['bgm_prev', {}, [['stepBgm', 'prev']]],
    ['bgm_next', {}, [['stepBgm', 'next']]],
    ['no_such_action', {}, []],
  ];
  for (const [actionId, options, expected] of cases) {
    calls.length = 0;
    soundPlaying = Boolean(options.soundPlaying);
    state.soundPlaybackAction = options.action || 'stop';
    state.shortcutVolumeStep = options.step ?? 10;
    triggerAppShortcutAction(actionId);
    assert.deepEqual(calls, expected, `${actionId} ${JSON.stringify(options)}`);
  }
  triggerAppShortcutAction('window_minimize_toggle');
  await settle();
  assert.deepEqual(host.log.filter((entry) => entry.kind === 'invoke').map((entry) => entry.command), ['toggle_minimize_window']);
});
