// Dispatch of key presses and system-wide presses to slots, tracks and
// application actions, with the modes and the duplicate rule.
import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { installPageDom, importUi, settle } from '../helpers/pageDom.mjs';
import { createFakeDeskHost } from '../helpers/fakeDeskHost.mjs';
import { watchRealPlayers } from '../helpers/realPlayers.mjs';
import { installLibrary, keyDown, slot, track } from './fixtures.mjs';

const host = createFakeDeskHost();
installPageDom({ deskHost: host });
const { replacePageHooksForTest } = await importUi('shell/pageHooks.js');
const { state, settingsState } = await importUi('shell/state.js');
const { collectDomElements } = await importUi('shell/dom.js');
collectDomElements();
const hotkeys = await importUi('hotkeys/index.js');
const { startHotkeys, buildDefaultAppShortcuts, shortcutRuntime, triggerAppShortcutAction } = hotkeys;

// The real players, watched: what each of them started, by name.
await importUi('playback/playbackHooks.js');
await importUi('bgm/index.js');
const players = await watchRealPlayers(window);
// The page binds the players' own element events at start-up.
(await importUi('playback/soundEvents.js')).bindSoundAudioEvents();
(await importUi('bgm/playerEvents.js')).bindBgmAudioEvents();
const { pauseBgmPlayback, syncBgmCurrent } = await importUi('bgm/player.js');
const { duckingState } = players;
replacePageHooksForTest({ scheduleAppStoreSave: () => {} });
const calls = [];
players.forEachSoundElement((element) => element.addEventListener('play', () => calls.push(['playSound', players.currentItems.sound?.name])));
players.bgmAudio.addEventListener('play', () => {
  calls.push(['playBgm', players.bgmState.playlist.find((item) => item.index === players.bgmState.currentId)?.name]);
});

// What the players started since the last look; then both stand still again,
// so that the next press starts afresh instead of stopping what it started.
async function fired() {
  await players.settlePlayers();
  const seen = calls.splice(0);
  players.engine.stopCurrentSound();
  pauseBgmPlayback();
  await players.settlePlayers();
  calls.length = 0;
  return seen;
}
const library = await installLibrary({
  categories: {
    host: [slot(1, '', { global: 'Ctrl+J' }), slot(2, '掌声', { part: 'A', global: 'Ctrl+K' })],
    game: [slot(41, '枪声', { part: 'B', global: 'Ctrl+K' })],
  },
  playlist: [
    { ...track(300, '片头', { part: 'T', global: 'Ctrl+T' }), audioUrl: 'https://media.test/opening.mp3' },
    { ...track(301, '片尾'), audioUrl: 'https://media.test/closing.mp3' },
  ],
});
await startHotkeys();
const fireGlobal = (shortcut) => host.listeners.get('global-shortcut-triggered')({ event: 'global-shortcut-triggered', payload: { shortcut } });

let clock = 1000;
performance.now = () => clock;

beforeEach(async () => {
  await fired();
  host.log.length = 0;
  clock += 10_000;
  Object.assign(state, { shortcutType: 'global', shortcutRestoreType: 'global', shortcutMasterEnabled: true, editorOpen: false, route: 'my-sounds', volume: 50, shortcutVolumeStep: 10, soundPlaybackAction: 'stop' });
  state.appShortcuts = { ...buildDefaultAppShortcuts(), bgm_next: 'Ctrl+K', sound_toggle: 'Ctrl+J', shortcut_master_toggle: 'Ctrl+Alt+M' };
  Object.assign(library.bgmState, { currentId: null, isPlaying: false, volume: 37 });
  document.activeElement?.blur?.();
  document.hasFocus = () => true;
});

test('key presses fire by mode; the first named holder wins over an action', async () => {
  const cases = [
    ['global', { key: 'k', ctrlKey: true }, [['playSound', '掌声']]],
    ['global', { key: 'a' }, []],
    ['global', { key: 't', ctrlKey: true }, [['playBgm', '片头']]],
    // An empty slot holds Ctrl+J; the action bound to it fires instead.
    ['global', { key: 'j', ctrlKey: true }, []],
    ['part', { key: 'b' }, [['playSound', '枪声']]],
    ['part', { key: 'k', ctrlKey: true }, [['playBgm', '片尾']]],
    ['part', { key: 't' }, [['playBgm', '片头']]],
    ['none', { key: 'b' }, []],
    ['none', { key: 'k', ctrlKey: true }, []],
  ];
  for (const [mode, init, expected] of cases) {
    clock += 1000;
    state.shortcutType = mode;
    const event = keyDown(document.body, init);
    assert.deepEqual(await fired(), expected, `${mode} ${JSON.stringify(init)}`);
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

test('text entries and the open editor keep their keys; switches and sliders do not', async () => {
  const cases = [
    ['#search-input', false],
    ['#volume-range', true],
    ['#loop-toggle-input', true],
  ];
  for (const [selector, fires] of cases) {
    clock += 1000;
    const element = document.querySelector(selector);
    element.focus();
    keyDown(element, { key: 'k', ctrlKey: true });
    assert.equal((await fired()).length, fires ? 1 : 0, selector);
  }
  const editable = document.createElement('div');
  editable.setAttribute('contenteditable', 'true');
  document.body.append(editable);
  keyDown(editable, { key: 'k', ctrlKey: true });
  editable.remove();
  state.editorOpen = true;
  keyDown(document.body, { key: 'k', ctrlKey: true });
  assert.equal((await fired()).length, 0);
});

test('a recording left behind off screen does not silence the hotkeys', async () => {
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
    clock += 1000;
    leaveBehind();
    keyDown(document.body, { key: 'k', ctrlKey: true });
    assert.deepEqual(await fired(), [['playSound', '掌声']], `${name}: key`);
    clock += 1000;
    document.hasFocus = () => true;
    fireGlobal('Ctrl+K');
    assert.deepEqual(await fired(), [['playSound', '掌声']], `${name}: system-wide`);
    hotkeys.setSettingsShortcutCaptureAction(null);
    hotkeys.setShortcutCaptureState(null);
  }
  // On screen, the same recording keeps the keys.
  hotkeys.setSettingsShortcutCaptureAction('bgm_next');
  state.route = 'settings';
  settingsState.activeName = 'notice';
  fireGlobal('Ctrl+K');
  assert.deepEqual(await fired(), []);
  hotkeys.setSettingsShortcutCaptureAction(null);
});

test('a held key fires on every repeat', async () => {
  const seen = [];
  for (let i = 0; i < 3; i += 1) {
    clock += 30;
    keyDown(document.body, { key: 'k', ctrlKey: true, repeat: i > 0 });
    seen.push(...await fired());
  }
  assert.deepEqual(seen, [['playSound', '掌声'], ['playSound', '掌声'], ['playSound', '掌声']]);
});

test('system-wide presses act in the global mode only, or for the master switch when restorable', async () => {
  const cases = [
    ['global', 'global', 'Ctrl+K', [['playSound', '掌声']]],
    ['global', 'global', ' ctrl+t ', [['playBgm', '片头']]],
    ['global', 'global', 'Ctrl+Q', []],
    ['global', 'global', '', []],
    ['part', 'part', 'Ctrl+K', []],
    ['none', 'part', 'Ctrl+Alt+M', []],
  ];
  for (const [mode, restore, shortcut, expected] of cases) {
    clock += 1000;
    Object.assign(state, { shortcutType: mode, shortcutRestoreType: restore });
    fireGlobal(shortcut);
    assert.deepEqual(await fired(), expected, `${mode}/${restore} ${shortcut}`);
  }
  Object.assign(state, { shortcutType: 'none', shortcutRestoreType: 'global' });
  fireGlobal('Ctrl+K');
  assert.equal((await fired()).length, 0);
  fireGlobal('Ctrl+Alt+M');
  assert.equal(state.shortcutType, 'global');
});

test('a system-wide press is ignored while the focused page types or records', async () => {
  document.querySelector('#search-input').focus();
  fireGlobal('Ctrl+K');
  assert.equal((await fired()).length, 0);
  // The same focus does not matter when another program has the focus.
  document.hasFocus = () => false;
  fireGlobal('Ctrl+K');
  assert.equal((await fired()).length, 1);
});

test('a global press and the key press of the same combination within 120 ms fire once', async () => {
  fireGlobal('Ctrl+K');
  assert.equal((await fired()).length, 1);
  clock += 119;
  keyDown(document.body, { key: 'k', ctrlKey: true });
  assert.equal((await fired()).length, 0);
  clock += 120;
  keyDown(document.body, { key: 'k', ctrlKey: true });
  assert.equal((await fired()).length, 1);
  assert.equal(shortcutRuntime.lastTriggerSource, 'keydown');
  clock += 5;
  fireGlobal('Ctrl+K');
  assert.equal((await fired()).length, 0);
});

test('a track that is playing is paused; another one is made current and played', async () => {
  await syncBgmCurrent(library.bgmState.playlist[0], true);
  await players.settlePlayers();
  calls.length = 0;
  assert.equal(library.bgmState.isPlaying, true);
  fireGlobal('Ctrl+T');
  await players.settlePlayers();
  assert.equal(library.bgmState.isPlaying, false);
  clock += 1000;
  fireGlobal('Ctrl+T');
  assert.deepEqual(await fired(), [['playBgm', '片头']]);
});

test('each application action reaches its player or window command', async () => {
  const clap = library.soundsByCategory.host[1];
  // [action, setting, sound player before, what follows]
  const cases = [
    ['sound_toggle', {}, 'playing', () => [players.soundState.currentId, players.soundAudio.paused], [null, true]],
    ['sound_toggle', { action: 'pause' }, 'playing', () => [players.soundState.currentId, players.soundAudio.paused], [clap.index, true]],
    ['sound_toggle', { action: 'pause' }, 'paused', () => [players.soundState.currentId, players.soundAudio.paused], [clap.index, false]],
    ['sound_toggle', {}, 'idle', () => [players.soundState.currentId], [null]],
    ['bgm_toggle', {}, 'idle', () => [library.bgmState.currentId, library.bgmState.isPlaying], [300, true]],
    ['bgm_duck_toggle', {}, 'idle', () => duckingState.manual, true],
    ['bgm_duck_toggle', {}, 'idle', () => duckingState.manual, false],
    ['sound_volume_up', {}, 'idle', () => state.volume, 60],
    ['sound_volume_down', { step: 25 }, 'idle', () => state.volume, 25],
    ['bgm_volume_up', { step: 'x' }, 'idle', () => library.bgmState.volume, 47],
    ['bgm_volume_down', { step: 3 }, 'idle', () => library.bgmState.volume, 32],
    ['bgm_next', {}, 'idle', () => library.bgmState.currentId, 301],
    ['no_such_action', {}, 'idle', () => [players.soundState.currentId, library.bgmState.currentId, state.volume], [null, null, 50]],
  ];
  for (const [actionId, options, before, look, expected] of cases) {
    await fired();
    Object.assign(library.bgmState, { currentId: null, isPlaying: false, volume: 37 });
    state.volume = 50;
    if (before !== 'idle') {
      await players.engine.playSoundEntity(clap);
      await players.settlePlayers();
      if (before === 'paused') players.engine.pauseCurrentSound();
      await players.settlePlayers();
    }
    state.soundPlaybackAction = options.action || 'stop';
    state.shortcutVolumeStep = options.step ?? 10;
    triggerAppShortcutAction(actionId);
    await players.settlePlayers();
    assert.deepEqual(look(), expected, `${actionId} ${JSON.stringify(options)} ${before}`);
  }
  // One step back from the second track is the first.
  library.bgmState.currentId = 301;
  triggerAppShortcutAction('bgm_prev');
  await players.settlePlayers();
  assert.equal(library.bgmState.currentId, 300);
  host.log.length = 0;
  triggerAppShortcutAction('window_minimize_toggle');
  await settle();
  assert.deepEqual(host.log.filter((entry) => entry.kind === 'invoke').map((entry) => entry.command), ['toggle_minimize_window']);
});
