// Hotkeys in the real application, driven by real X key presses: recording a
// combination on the settings page, the three modes, system-wide presses made
// while another program has the focus, local presses while the window has it,
// and the native registry following an edited library. The sounds are tone
// files whose playing is heard at a PulseAudio null sink.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { spawn } from 'node:child_process';
import { By } from 'selenium-webdriver';
import { startEnvironment, mainWindowId, waitFor, delay, invoke } from './lib/app.mjs';
import * as rig from '../../bench/playback-page/audioRig.mjs';

let pulse;
let env;
let app;
let otherWindow;

// Two slots of the real library, each with its own tone.
const CLAP = { name: '测试掌声', frequency: 1200, global: 'Ctrl+Alt+J', part: 'Ctrl+Alt+L' };
const DRUM = { name: '测试鼓点', frequency: 700, global: 'Ctrl+Alt+U', part: '' };

// Runs `code` in the page with the live modules at hand: hotkeys, state,
// settingsState, pageHooks, setRoute, engine (the sound player), library (the
// store's library). Answers its value.
async function inPage(code, ...args) {
  const answer = await app.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    const args = Array.prototype.slice.call(arguments, 0, -1);
    Promise.all([import('./js/hotkeys/index.js'), import('./js/shell/state.js'), import('./js/shell/pageHooks.js'), import('./js/shell/routing.js'),
      import('./js/playback/soundEngine.js'), import('./js/store/library.js')])
      .then(async ([hotkeys, shell, hooks, routing, engine, library]) => {
        const { state, settingsState } = shell;
        const { pageHooks } = hooks;
        const { setRoute } = routing;
        ${code}
      })
      .then((value) => done({ ok: true, value }), (error) => done({ ok: false, error: String((error && error.stack) || error) }));`, ...args);
  if (!answer.ok) throw new Error(answer.error);
  return answer.value;
}

function activeWindow() {
  return env.x11('xdotool', ['getactivewindow']).trim();
}

async function focusWindow(id) {
  env.x11('xdotool', ['windowactivate', '--sync', id]);
  await waitFor(() => activeWindow() === id, `window ${id} to have the focus`);
}

function press(keys) {
  env.x11('xdotool', ['key', keys]);
}

async function startOtherProgram() {
  const child = spawn('xmessage', ['-name', 'other-program', '-geometry', '320x80+600+500', 'another program has the focus'], {
    env: { ...process.env, DISPLAY: env.display },
    stdio: 'ignore',
  });
  // xmessage sets no process id on its window; its instance name finds it.
  let id = '';
  await waitFor(() => {
    try {
      id = env.x11('xdotool', ['search', '--classname', 'other-program']).trim().split('\n').pop();
    } catch {
      id = '';
    }
    return Boolean(id);
  }, 'the other program\'s window');
  return { child, id };
}

async function saveTone(sound, dir) {
  const file = rig.makeTone(path.join(dir, `tone-${sound.frequency}.wav`), { frequency: sound.frequency, seconds: 1.2, amplitude: 0.3 });
  const answer = await invoke(app, 'save_media_asset', { request: { kind: 'sound', filename: path.basename(file), bytes: rig.fileBytes(file) } });
  assert.equal(answer.ok, true, answer.error);
  return answer.value;
}

// What reached the page since the last call: the native events and the
// sounds the hotkey dispatch asked to play, in order.
function takeLogs() {
  return inPage('const logs = { events: window.__hk.events.splice(0), played: window.__hk.played.splice(0) }; return logs;');
}

async function waitForPlayed(count) {
  await waitFor(async () => (await inPage('return window.__hk.played.length;')) >= count, `${count} sound(s) fired by hotkey`);
}

function syncedList() {
  return inPage('return hotkeys.shortcutRuntime.lastSyncedPayload;');
}

async function waitForSyncedList(check, what) {
  await waitFor(async () => {
    const text = await syncedList();
    return Boolean(text) && check(JSON.parse(text));
  }, what);
}

// Records the sink while `act` runs and until the sound has played a while;
// answers the strongest level of the tone's frequency.
async function heardTone(frequency, act) {
  const recorder = rig.startRecording(pulse);
  await recorder.started;
  await act();
  await waitFor(async () => inPage('return engine.isSoundPlaying();'), 'the sound to play');
  await delay(600);
  const recording = await recorder.stop();
  return Math.max(0, ...rig.analyse(recording, { windowMs: 100, frequencies: [frequency] }).map((w) => w.tones[frequency]));
}

before(async () => {
  pulse = await rig.startPulse();
  env = await startEnvironment({ env: pulse.env });
  app = await env.launch();
  await waitFor(async () => inPage('return Boolean(hotkeys.shortcutRuntime.unlisten);'), 'the hotkey event subscription');
  const dir = rig.makeTempDir('pellow-hotkeys-fixtures-');
  const media = [await saveTone(CLAP, dir), await saveTone(DRUM, dir)];
  // Two empty slots of the loaded library take the tones and their hotkeys;
  // the save request is the one every edit of the library makes.
  await inPage(`
    const [media, sounds] = args;
    window.__hk = { events: [], played: [] };
    await window.deskHost.listen('global-shortcut-triggered', (event) => window.__hk.events.push(event.payload.shortcut));
    // Every start of the sound player, by the name of what it plays.
    const [{ forEachSoundElement }, { currentItems }] = await Promise.all([import('./js/playback/soundElementPool.js'), import('./js/playback/playbackState.js')]);
    forEachSoundElement((element) => element.addEventListener('play', () => window.__hk.played.push(currentItems.sound?.name)));
    const empty = Object.values(library.soundsByCategory).flat().filter((item) => item && !item.name);
    if (empty.length < 2) throw new Error('the library has no empty slots');
    sounds.forEach((sound, i) => Object.assign(empty[i], {
      name: sound.name, filePath: media[i].filePath, mediaPath: media[i].mediaPath,
      global_shortcut: sound.global, part_shortcut: sound.part, mystyle_vol_use: true, mystyle_vol: '100',
    }));
    state.shortcutType = 'global';
    pageHooks.scheduleAppStoreSave();`, media, [CLAP, DRUM]);
  await waitForSyncedList((list) => list.includes(CLAP.global) && list.includes(DRUM.global), 'the slots\' hotkeys registered');
  otherWindow = await startOtherProgram();
});

after(async () => {
  if (otherWindow?.child.exitCode === null) otherWindow.child.kill('SIGTERM');
  await env?.stop();
  await pulse?.stop();
});

test('recording an action hotkey from real key presses ignores Super and AltGr alone', async () => {
  await inPage(`
    settingsState.activeName = 'notice';
    setRoute('settings');
    hotkeys.toggleAppShortcutCapture('shortcut_master_toggle');`);
  await focusWindow(mainWindowId(env));
  for (const key of ['super', 'ISO_Level3_Shift', 'ctrl']) press(key);
  // A key press after them shows they were all handled, and recorded nothing.
  press('Escape');
  await waitFor(async () => (await inPage('return hotkeys.settingsShortcutState.message;')) === '已取消快捷键录制。', 'the capture to end');
  assert.equal(await inPage('return state.appShortcuts.shortcut_master_toggle;'), '');

  await inPage("hotkeys.toggleAppShortcutCapture('shortcut_master_toggle');");
  press('ctrl+alt+m');
  await waitFor(async () => (await inPage('return state.appShortcuts.shortcut_master_toggle;')) === 'Ctrl+Alt+M', 'the recorded hotkey');
  assert.equal(await inPage('return hotkeys.settingsShortcutState.message;'), '已设置「切换快捷键开启状态」为 Ctrl+Alt+M。');
  // The binding reaches the native registry through the debounced sync.
  await waitForSyncedList((list) => list.includes('Ctrl+Alt+M'), 'the recorded hotkey registered');
  assert.equal((await takeLogs()).played.length, 0, 'no recorded keystroke fired anything');
  await inPage("setRoute('my-sounds');");
});

test('a global hotkey pressed in another program plays its sound', async () => {
  await focusWindow(otherWindow.id);
  await takeLogs();
  const level = await heardTone(CLAP.frequency, () => press(CLAP.global.toLowerCase()));
  assert.ok(level > 0.02, `the ${CLAP.frequency} Hz tone at the sink: ${level}`);
  assert.deepEqual(await takeLogs(), { events: [CLAP.global], played: [CLAP.name] });
  assert.equal(activeWindow(), otherWindow.id);
  await inPage('engine.stopCurrentSound();');
});

test('in the global mode a press with the window focused fires once', async () => {
  await focusWindow(mainWindowId(env));
  await takeLogs();
  press(CLAP.global.toLowerCase());
  press(DRUM.global.toLowerCase());
  await waitForPlayed(2);
  // Ordered presses: anything the first one fired twice would come before the second.
  assert.deepEqual((await takeLogs()).played, [CLAP.name, DRUM.name]);
  await inPage('engine.stopCurrentSound();');
});

// The sound plays to its end while the window is minimised; the restore
// brings nothing of it back, and the player stands idle for the next press.
// After another sound played, this WebKit plays the element again on the
// restore, before the page hears of it; the page stops that play at once,
// but about 0.1 s of the sound still comes out: not mended yet.
test('a global hotkey pressed while the window is minimised plays once; the restore brings nothing back', { todo: 'after an earlier sound, about 0.1 s of the sound comes out again on the restore' }, async () => {
  await minimisedPress('100');
});

// At 250 % the sound plays through the gain stage's audio graph, and about a
// second of it sounds again once the window is restored: not mended yet.
test.todo('through the gain stage, a sound played while the window is minimised does not sound again on the restore', async () => {
  try {
    await minimisedPress('250');
  } finally {
    await setClapVolume('100');
  }
});

function setClapVolume(volume) {
  return inPage(`
    const [name, volume] = args;
    Object.values(library.soundsByCategory).flat().find((item) => item && item.name === name).mystyle_vol = volume;`, CLAP.name, volume);
}

async function minimisedPress(volume) {
  await setClapVolume(volume);
  const id = mainWindowId(env);
  await focusWindow(otherWindow.id);
  env.x11('xdotool', ['windowminimize', '--sync', id]);
  await delay(500);
  await takeLogs();
  const recorder = rig.startRecording(pulse);
  await recorder.started;
  const pressedAt = Date.now();
  press(CLAP.global.toLowerCase());
  await waitForPlayed(1);
  // The tone lasts 1.2 s; the window stays minimised a while after it.
  await delay(2500);
  const restoredAt = Date.now();
  env.x11('xdotool', ['windowactivate', '--sync', id]);
  await delay(2000);
  const recording = await recorder.stop();
  const windows = rig.analyse(recording, { windowMs: 50, frequencies: [CLAP.frequency] });
  const sounding = (from, to) => windows.filter((w) => w.t >= rig.secondsAt(recording, from) && w.t < rig.secondsAt(recording, to) && w.tones[CLAP.frequency] > 0.02).length * 0.05;
  assert.ok(sounding(pressedAt, restoredAt) > 1, `${volume} %: heard while minimised: ${sounding(pressedAt, restoredAt)} s`);
  assert.equal(sounding(restoredAt, restoredAt + 2000), 0, `${volume} %: nothing of the sound after the restore`);
  assert.deepEqual(await takeLogs(), { events: [CLAP.global], played: [CLAP.name] });
  assert.equal(await inPage('return engine.isSoundPlaying();'), false, `${volume} %: the player stands idle`);
  const level = await heardTone(CLAP.frequency, () => press(CLAP.global.toLowerCase()));
  assert.ok(level > 0.02, `${volume} %: the next press is heard: ${level}`);
  await inPage('engine.stopCurrentSound();');
}

test('the mode button switches modes and the registry follows; local hotkeys fire while focused', async () => {
  const headerButton = () => app.findElement(By.css('#header-shortcut-btn'));
  const label = () => inPage("return document.querySelector('#header-shortcut-btn .shortcut-label').textContent;");
  await (await headerButton()).click();
  assert.equal(await label(), '快捷键: 关');
  // Off, restorable to global: only the master switch stays registered.
  await waitForSyncedList((list) => JSON.stringify(list) === '["Ctrl+Alt+M"]', 'only the master switch registered');
  await (await headerButton()).click();
  assert.equal(await label(), '快捷键: 局部');
  await waitForSyncedList((list) => list.length === 0, 'nothing registered in the local mode');

  await focusWindow(mainWindowId(env));
  await takeLogs();
  // The global combination means nothing now; the local one plays.
  press(CLAP.global.toLowerCase());
  const level = await heardTone(CLAP.frequency, () => press(CLAP.part.toLowerCase()));
  assert.ok(level > 0.02, `the ${CLAP.frequency} Hz tone at the sink: ${level}`);
  assert.deepEqual(await takeLogs(), { events: [], played: [CLAP.name] });
  await inPage('engine.stopCurrentSound();');

  await (await headerButton()).click();
  assert.equal(await label(), '快捷键: 全局');
  await waitForSyncedList((list) => list.includes(CLAP.global), 'the global hotkeys registered again');
});

test('the registered list follows an edited hotkey', async () => {
  await inPage(`
    const [name] = args;
    const slot = Object.values(library.soundsByCategory).flat().find((item) => item && item.name === name);
    slot.global_shortcut = 'Ctrl+Alt+K';
    pageHooks.scheduleAppStoreSave();`, CLAP.name);
  await waitForSyncedList((list) => list.includes('Ctrl+Alt+K') && !list.includes(CLAP.global), 'the edited list registered');

  await focusWindow(otherWindow.id);
  await takeLogs();
  press(CLAP.global.toLowerCase());
  press('ctrl+alt+k');
  await waitForPlayed(1);
  assert.deepEqual(await takeLogs(), { events: ['Ctrl+Alt+K'], played: [CLAP.name] });
  await inPage('engine.stopCurrentSound();');
});

test('the master switch pressed in another program turns hotkeys off and on', async () => {
  await focusWindow(otherWindow.id);
  const label = () => inPage("return document.querySelector('#header-shortcut-btn .shortcut-label').textContent;");
  press('ctrl+alt+m');
  await waitFor(async () => (await label()) === '快捷键: 关', 'hotkeys switched off');
  assert.deepEqual(await inPage('return [state.shortcutType, state.shortcutRestoreType];'), ['none', 'global']);
  await waitForSyncedList((list) => JSON.stringify(list) === '["Ctrl+Alt+M"]', 'only the master switch registered');
  // Off: the sound's hotkey is no longer grabbed, the switch still is.
  await takeLogs();
  press('ctrl+alt+k');
  press('ctrl+alt+m');
  await waitFor(async () => (await label()) === '快捷键: 全局', 'hotkeys switched back on');
  assert.deepEqual(await takeLogs(), { events: ['Ctrl+Alt+M'], played: [] });
  assert.equal(activeWindow(), otherWindow.id);
});
