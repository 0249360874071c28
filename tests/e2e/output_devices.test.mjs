// The output choice in the real application: a private sound server with two
// null sinks, both monitors recorded while the page plays tone fixtures made
// here with sox. Once on PulseAudio (with the stream-restore module a desktop
// has), once on PipeWire's PulseAudio service with its session manager.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { execFileSync, spawn } from 'node:child_process';
import { setTimeout as delay } from 'node:timers/promises';
import { By } from 'selenium-webdriver';
import { startEnvironment, invoke, waitFor, textOf as pageTextOf, waitForText as waitForPageText } from './lib/app.mjs';
import * as rig from '../../bench/playback-page/audioRig.mjs';
import { windowsMs } from './lib/toneSequence.mjs';

const SOUND_HZ = 1000;
const MUSIC_HZ = 300;
const OTHER_HZ = 700;
const FLOOR = 0.05;
let pulse;
let env;
let app;
let fixtures;
const files = {};

const pactl = (...args) => execFileSync('pactl', args, { env: pulse.processEnv }).toString();

// Runs `body` in the page with the page hooks, the music module, the output
// module and the demo tone as `hooks`, `bgm`, `outputs`, `tone`.
async function inPage(body, ...args) {
  const answer = await app.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    const args = Array.from(arguments).slice(0, -1);
    Promise.all([import('./js/shell/pageHooks.js'), import('./js/bgm/index.js'), import('./js/playback/outputDevices.js'),
      import('./js/playback/demoTone.js'), import('./js/shell/state.js')])
      .then(([hooks, bgm, outputs, tone, shell]) => (async (hooks, bgm, outputs, tone, state, ...args) => { ${body} })(
        hooks.pageHooks, bgm, outputs, tone, shell.state, ...args))
      .then((value) => done({ ok: true, value }), (error) => done({ ok: false, error: String(error && error.stack || error) }));`, ...args);
  if (!answer.ok) throw new Error(answer.error);
  return answer.value;
}

const textOf = (selector) => pageTextOf(app, selector);
const waitForText = (selector, piece) => waitForPageText(app, selector, piece);

async function openChannelSection() {
  await app.findElement(By.css('[data-route="settings"]')).click();
  await app.findElement(By.css('[data-settings-section="channel"]')).click();
  await waitFor(async () => (await app.findElements(By.css('[data-settings-action="activate-output-device"]'))).length > 0, 'the channel list');
}

async function activate(deviceId) {
  const button = await app.findElement(By.css(`[data-settings-action="activate-output-device"][data-device-id="${deviceId}"]`));
  await app.executeScript('arguments[0].scrollIntoView({ block: "center" });', button);
  await button.click();
  await waitFor(async () => (await inPage('return state.audioOutputDeviceId;')) === deviceId, `routing to ${deviceId}`);
}

const playSound = (filePath) => inPage(`
  const [{ soundsByCategory: lists }, engine] = await Promise.all([import('./js/store/library.js'), import('./js/playback/soundEngine.js')]);
  const first = lists[Object.keys(lists)[0]];
  first[0] = { index: 91000 + Math.floor(Math.random() * 1000), name: 'fixture', range: false, filePath: args[0] };
  await engine.playSoundEntity(first[0], { forceRestart: true });`, filePath);

const playMusic = (filePath) => inPage(`
  const track = bgm.createBgmTrack('music', { filePath: args[0] });
  bgm.bgmState.playlist.push(track);
  await bgm.syncBgmCurrent(track, true);`, filePath);

const stopAll = () => inPage('hooks.pauseAllPlayers();');

// Records both sinks while `during` runs and for `seconds` after it.
async function recordBoth(during, seconds) {
  const a = rig.startRecording(pulse, { sink: 'out_a' });
  const b = rig.startRecording(pulse, { sink: 'out_b' });
  await Promise.all([a.started, b.started]);
  await delay(150);
  await during();
  await delay(seconds * 1000);
  await stopAll();
  return { out_a: await a.stop(), out_b: await b.stop() };
}

// Seconds of the recording in which the frequency stands above the floor
// (whole windows, as exact milliseconds), and the loudest window's level.
function heard(recording, frequency) {
  const windows = rig.analyse(recording, { windowMs: 50, frequencies: [frequency] });
  return windowsMs(windows.filter((w) => w.tones[frequency] > FLOOR).length, 0.05) / 1000;
}
const loudest = (recording) => Math.max(0, ...rig.analyse(recording, { windowMs: 50 }).map((w) => w.rms));

function assertOnlyOn(recordings, sink, frequencies, label) {
  const other = sink === 'out_a' ? 'out_b' : 'out_a';
  for (const f of frequencies) assert.ok(heard(recordings[sink], f) > 0.5, `${label}: ${f} Hz on ${sink}`);
  assert.ok(loudest(recordings[other]) < 0.002, `${label}: nothing on ${other} (loudest ${loudest(recordings[other])})`);
}

async function saveFixture(name, file) {
  const answer = await invoke(app, 'save_media_asset', { request: { kind: 'sound', filename: name, bytes: rig.fileBytes(file) } });
  assert.equal(answer.ok, true, answer.error);
  return answer.value.filePath;
}

// Into the media folder, where the page may play them. No record refers to
// them, so a start of the application puts them aside: saved again after one.
async function saveFixtures() {
  files.sound = await saveFixture('sound.wav', path.join(fixtures, 'sound.wav'));
  files.music = await saveFixture('music.ogg', path.join(fixtures, 'music.ogg'));
}

async function launchReady() {
  app = await env.launch();
  await waitFor(async () => app.executeAsyncScript(
    'const done = arguments[0]; import("./js/store/index.js").then((s) => done(s.storeRuntime.ready), () => done(false));',
  ), 'the store to load');
  await waitFor(async () => (await app.findElements(By.css('[data-route="settings"]'))).length > 0, 'the sidebar');
}

// `otherPrograms`: whether the server keeps another program's music where it
// was although the application's music of the same role moved. PulseAudio's
// stream-restore module does, by the application's own restore id; PipeWire's
// session manager (0.4) remembers a move per role for every program.
function routingSuite(name, startServer, { otherPrograms }) {
  describe(name, () => {
    before(async () => {
      pulse = await startServer();
      env = await startEnvironment({ env: pulse.env });
      fixtures = rig.makeTempDir('pellow-output-fixtures-');
      await launchReady();
      rig.makeTone(path.join(fixtures, 'sound.wav'), { frequency: SOUND_HZ, seconds: 2.5, amplitude: 0.3 });
      rig.makeTone(path.join(fixtures, 'music.ogg'), { frequency: MUSIC_HZ, seconds: 8, amplitude: 0.3 });
      await saveFixtures();
      files.other = rig.makeTone(path.join(fixtures, 'other.wav'), { frequency: OTHER_HZ, seconds: 2, amplitude: 0.3 });
    });

    after(async () => {
      await env?.stop();
      await pulse?.stop();
    });

    test('the channel list shows the sound server outputs and routing is offered', async () => {
      await openChannelSection();
      const panel = await textOf('#settings-panel');
      for (const text of ['输出通道设置', '系统默认输出', '支持手动切换输出通道', '已识别 3 个输出通道']) assert.ok(panel.includes(text), text);
      const ids = await app.executeScript('return [...document.querySelectorAll("[data-device-id]")].map((b) => [b.dataset.deviceId, b.disabled]);');
      assert.deepEqual(ids, [['out_a', false], ['out_b', false]], 'every output but the active default can be activated');
    });

    test('the chosen output gets the sounds and the music, and nothing reaches the default', async () => {
      await activate('out_b');
      await waitForText('.channel-status', '已切换到 ');
      const first = await recordBoth(async () => {
        await playMusic(files.music);
        await playSound(files.sound);
      }, 2);
      assertOnlyOn(first, 'out_b', [SOUND_HZ, MUSIC_HZ], 'sound and music');
      // A stream made only now (a fresh element) is moved there as it appears.
      const later = await recordBoth(async () => {
        await inPage('const audio = new Audio(tone.createDemoAudioUrl(6, 2)); window.__lateAudio = audio; await audio.play();');
        await playSound(files.sound);
      }, 1.5);
      await inPage('window.__lateAudio.pause();');
      assert.ok(heard(later.out_b, SOUND_HZ) > 0.5);
      assert.ok(rig.rms(later.out_b.samples) > 0.01);
      assert.ok(loudest(later.out_a) < 0.002, `nothing on the default (loudest ${loudest(later.out_a)})`);
    });

    test('the test clip plays on the chosen output', async () => {
      const recordings = await recordBoth(async () => {
        await app.findElement(By.css('[data-settings-action="preview-output-device"]')).click();
        await waitForText('.channel-status', '正在通过 ');
      }, 1.5);
      assert.ok(loudest(recordings.out_b) > 0.01, 'the clip on out_b');
      assert.ok(loudest(recordings.out_a) < 0.002, 'nothing on the default');
    });

    const otherProgramsTest = otherPrograms ? test : test.todo;
    otherProgramsTest('another program\'s music keeps its own output while the application routes elsewhere', async () => {
      // The application's streams were moved to out_b above; with stream-restore
      // loaded that must not become the output of every program's music.
      const recordings = await recordBoth(async () => {
        await playMusic(files.music);
        const player = spawn('paplay', ['--property=media.role=music', files.other], { env: pulse.processEnv });
        await new Promise((resolve) => player.once('exit', resolve));
      }, 0.3);
      const where = `heard on out_a ${heard(recordings.out_a, OTHER_HZ)} s, on out_b ${heard(recordings.out_b, OTHER_HZ)} s`;
      assert.ok(heard(recordings.out_a, OTHER_HZ) > 1, `the other program on the default (${where})`);
      assert.equal(heard(recordings.out_b, OTHER_HZ), 0, 'not on the application\'s output');
      assert.ok(heard(recordings.out_b, MUSIC_HZ) > 1, 'the application\'s music stays on out_b');
    });

    test('the choice survives a restart', async () => {
      await waitFor(async () => (await invoke(app, 'load_app_store')).value?.snapshot?.state?.audioOutputDeviceId === 'out_b', 'the stored choice');
      await env.quit(app);
      await launchReady();
      await saveFixtures();
      assert.equal(await inPage('return state.audioOutputDeviceId;'), 'out_b');
      const recordings = await recordBoth(() => playSound(files.sound), 1.5);
      assertOnlyOn(recordings, 'out_b', [SOUND_HZ], 'after the restart');
    });

    test('back to the default output', async () => {
      await openChannelSection();
      await activate('default');
      await waitForText('.channel-status', '已切换到 系统默认输出。');
      const recordings = await recordBoth(async () => {
        await playMusic(files.music);
        await playSound(files.sound);
      }, 1.5);
      assertOnlyOn(recordings, 'out_a', [SOUND_HZ, MUSIC_HZ], 'default');
    });

    test('an output that goes away gives way to the default, with the message', async () => {
      await activate('out_b');
      const module = pactl('list', 'short', 'modules').split('\n').find((line) => line.includes('sink_name=out_b')).split('\t')[0];
      pactl('unload-module', module);
      await waitForText('.channel-status', '已切换到 系统默认输出。');
      assert.equal(await inPage('return state.audioOutputDeviceId;'), 'default');
      const listed = await app.executeScript('return [...document.querySelectorAll("[data-device-id]")].map((b) => b.dataset.deviceId);');
      assert.deepEqual(listed, ['out_a'], 'the lost output is no longer listed');
      await waitFor(async () => (await invoke(app, 'load_app_store')).value?.snapshot?.state?.audioOutputDeviceId === 'default', 'the stored default');
      pactl('load-module', 'module-null-sink', 'sink_name=out_b');
      const recordings = await recordBoth(() => playSound(files.sound), 1.5);
      assertOnlyOn(recordings, 'out_a', [SOUND_HZ], 'after the loss');
    });
  });
}

routingSuite('on PulseAudio', () => rig.startPulse({ sinks: ['out_a', 'out_b'], modules: ['module-stream-restore'] }), { otherPrograms: true });
routingSuite('on PipeWire\'s PulseAudio service', () => rig.startPipeWirePulse({ sinks: ['out_a', 'out_b'] }), { otherPrograms: false });

test('without a sound server the section says so and offers no switch', async () => {
  const quiet = await startEnvironment({ env: { PULSE_SERVER: `unix:${path.join(rig.makeTempDir('pellow-no-server-'), 'native')}` } });
  const session = await quiet.launch();
  try {
    await session.findElement(By.css('[data-route="settings"]')).click();
    await session.findElement(By.css('[data-settings-section="channel"]')).click();
    await waitForPageText(session, '#settings-panel', '当前环境暂不支持手动切换，播放将跟随系统默认输出');
    await session.findElement(By.css('[data-settings-action="refresh-output-devices"]')).click();
    await waitForPageText(session, '.channel-status', '当前环境不支持手动切换输出通道，将跟随系统默认输出。');
    const rows = await session.executeScript(
      'return [...document.querySelectorAll(".channel-row")].map((row) => [row.querySelector(".channel-row-title").textContent, row.querySelector("button").textContent]);');
    assert.deepEqual(rows, [['系统默认输出', '当前通道']]);
  } finally {
    await quiet.stop();
  }
});
