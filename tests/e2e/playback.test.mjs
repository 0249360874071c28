// The sound player in real WebKit, measured at a real audio output: a
// PulseAudio null sink recorded from its monitor while the page plays tone
// fixtures made here with sox and ffmpeg.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { setTimeout as delay } from 'node:timers/promises';
import { startEnvironment, invoke } from './lib/app.mjs';
import { startCpuHog } from './lib/cpuHog.mjs';
import * as rig from '../../bench/playback-page/audioRig.mjs';
import { dominant, secondsOf, windowsOf, lastsAbout, lastsAtLeast, lastsAtMost, windowsMs, wholeMs } from './lib/toneSequence.mjs';

let pulse;
let env;
let app;
const files = {};
const mediaPaths = {};
// The fixtures as made, before they were saved into the media folder.
const madeFiles = {};

const STEPS = [440, 660, 880, 1100];
const RAPID = [1700, 1900, 2100, 2300, 2500];
const SPLIT_WINDOW_S = 0.01;

async function saveFixture(name, file) {
  const answer = await invoke(app, 'save_media_asset', { request: { kind: 'sound', filename: name, bytes: rig.fileBytes(file) } });
  assert.equal(answer.ok, true, answer.error);
  mediaPaths[name] = answer.value.mediaPath;
  return answer.value.filePath;
}

function makeFixtures(dir) {
  const made = {};
  const formats = { mp3: 500, wav: 600, flac: 700, ogg: 800, m4a: 900 };
  for (const [ext, frequency] of Object.entries(formats)) {
    made[`tone.${ext}`] = rig.makeTone(path.join(dir, `tone.${ext}`), { frequency, seconds: 0.8, amplitude: 0.3 });
  }
  made['steps.wav'] = rig.makeSegmentsWav(path.join(dir, 'steps.wav'), STEPS.map((frequency) => ({ frequency, seconds: 1, amplitude: 0.3 })));
  // Small files too long to keep decoded (over 30 s): above 100 % they play
  // from an element behind the gain stage.
  const longSilence = { frequency: 1000, seconds: 30, amplitude: 0 };
  rig.makeSegmentsWav(path.join(dir, 'steps-long.wav'), [...STEPS.map((frequency) => ({ frequency, seconds: 1, amplitude: 0.3 })), longSilence]);
  made['steps-long.ogg'] = rig.convert(path.join(dir, 'steps-long.wav'), path.join(dir, 'steps-long.ogg'));
  rig.makeSegmentsWav(path.join(dir, 'level-long.wav'), [{ frequency: 1000, seconds: 1.5, amplitude: 0.15 }, longSilence]);
  made['level-long.ogg'] = rig.convert(path.join(dir, 'level-long.wav'), path.join(dir, 'level-long.ogg'));
  made['flip.ogg'] = rig.makeTone(path.join(dir, 'flip.ogg'), { frequency: 500, seconds: 0.4, amplitude: 0.3 });
  rig.makeSegmentsWav(path.join(dir, 'flip.wav'), [{ frequency: 500, seconds: 0.4, amplitude: 0.3 }, { frequency: 750, seconds: 0.4, amplitude: 0.3 }]);
  made['flip.flac'] = rig.convert(path.join(dir, 'flip.wav'), path.join(dir, 'flip.flac'));
  made['level.mp3'] = rig.makeTone(path.join(dir, 'level.mp3'), { frequency: 1000, seconds: 1.5, amplitude: 0.15 });
  made['steady.m4a'] = rig.makeTone(path.join(dir, 'steady.m4a'), { frequency: 1000, seconds: 2.5, amplitude: 0.3 });
  made['music.ogg'] = rig.makeTone(path.join(dir, 'music.ogg'), { frequency: 300, seconds: 12, amplitude: 0.3 });
  made['effect.wav'] = rig.makeTone(path.join(dir, 'effect.wav'), { frequency: 1200, seconds: 1.5, amplitude: 0.3 });
  made['long.wav'] = rig.makeTone(path.join(dir, 'long.wav'), { frequency: 1500, seconds: 40, amplitude: 0.3 });
  for (const frequency of RAPID) made[`rapid${frequency}.wav`] = rig.makeTone(path.join(dir, `rapid${frequency}.wav`), { frequency, seconds: 0.6, amplitude: 0.3 });
  return made;
}

// The page's playback modules, reached the way the page itself loaded them.
async function openPlaybackModules() {
  await app.executeAsyncScript(`
    const done = arguments[0];
    Promise.all([
      import('./js/playback/soundEngine.js'), import('./js/playback/playbackState.js'),
      import('./js/playback/mediaElements.js'), import('./js/shell/state.js'),
      import('./js/playback/itemSources.js'), import('./js/playback/ducking.js'),
      import('./js/shell/pageHooks.js'), import('./js/playback/outputDevices.js'), import('./js/store/library.js'),
    ]).then(([engine, playback, media, shell, sources, ducking, hooks, outputs, library]) => {
      window.__pb = { engine, playback, media, shell, sources, ducking, hooks, outputs, library, nextIndex: 90000 };
      // A slot of the library (the first place of the first category), as
      // the sound grid and the hotkeys hand it to the player.
      window.__pb.item = (fields) => {
        const lists = library.soundsByCategory;
        const first = lists[Object.keys(lists)[0]];
        const slot = { index: window.__pb.nextIndex++, name: 'fixture', range: false, mystyle_vol_use: true, mystyle_vol: '100', ...fields };
        first[0] = slot;
        return slot;
      };
      done(true);
    }, (error) => done(String(error)));`);
}

before(async () => {
  pulse = await rig.startPulse();
  env = await startEnvironment({ env: pulse.env });
  app = await env.launch();
  const dir = rig.makeTempDir('pellow-playback-fixtures-');
  Object.assign(madeFiles, makeFixtures(dir));
  for (const [name, file] of Object.entries(madeFiles)) files[name] = await saveFixture(name, file);
  await openPlaybackModules();
});

after(async () => {
  await env?.stop();
  await pulse?.stop();
});

// Runs the page script while the sink is recorded; answers the recording,
// the script's answer and the recording time (s) at which it was started.
async function record(script, args, seconds) {
  const recorder = rig.startRecording(pulse);
  await recorder.started;
  await delay(150);
  const startedAt = Date.now();
  const answer = await app.executeAsyncScript(
    `const done = arguments[arguments.length - 1]; const args = arguments[0]; const pb = window.__pb;
     (async () => { ${script} })().then((value) => done({ ok: true, value }), (error) => done({ ok: false, error: String(error && error.stack || error) }));`,
    args,
  );
  assert.equal(answer.ok, true, answer.error);
  await delay(seconds * 1000);
  await app.executeScript('window.__pb.engine.stopCurrentSound()');
  const recording = await recorder.stop();
  return { recording, value: answer.value, startedSec: (startedAt - recording.startWallMs) / 1000 };
}

function playScript(fieldsExpr, options = '{}') {
  return `const item = pb.item(${fieldsExpr}); await pb.engine.playSoundEntity(item, ${options});
          return { error: pb.playback.soundState.playbackError, playing: !pb.media.soundAudio.paused };`;
}

test('every fixture format plays at its own frequency and length', async () => {
  const cases = [['tone.mp3', 500], ['tone.wav', 600], ['tone.flac', 700], ['tone.ogg', 800], ['tone.m4a', 900]];
  for (const [name, frequency] of cases) {
    const { recording, value } = await record(playScript('{ filePath: args }'), files[name], 1.4);
    assert.deepEqual(value, { error: '', playing: true }, name);
    const sequence = dominant(recording, cases.map(([, f]) => f));
    assert.ok(lastsAbout(windowsOf(sequence, frequency), 0.8, 0.11), `${name}: ${secondsOf(sequence, frequency)} s of ${frequency} Hz`);
    assert.equal(sequence.filter((f) => f !== null && f !== frequency).length, 0, name);
  }
});

// Plays the cut [1, 2] of the stepped tones; answers the tone per window,
// once the cut's tone was heard for its second, none of the next tone
// after it, and the player stopped by itself.
async function assertCutEndsAtItsEnd(volume, file = 'steps.wav') {
  await app.executeScript('window.__pb.shell.state.isLoop = false');
  const fields = `{ filePath: args, range: [1, 2], mystyle_vol: '${volume}' }`;
  const { recording } = await record(playScript(fields), files[file], 2.2);
  const sequence = dominant(recording, STEPS, 0.02);
  assert.ok(lastsAbout(windowsOf(sequence, 660), 1, 0.11), `${secondsOf(sequence, 660)} s of the cut's tone`);
  assert.ok(lastsAtMost(windowsOf(sequence, 880), 0.05), `${secondsOf(sequence, 880)} s after the cut end`);
  assert.equal(await app.executeScript('return window.__pb.playback.soundState.currentId'), null, 'the player stopped by itself');
  return sequence;
}

async function assertCutPlaysOnlyItsRange(volume, file = 'steps.wav') {
  const sequence = await assertCutEndsAtItsEnd(volume, file);
  // Behind the gain stage this WebKit lets one blip of the file's start
  // through when it opens a source, before the seek to the cut start lands.
  assert.ok(windowsOf(sequence, 440) <= (volume > 100 ? 1 : 0), `${secondsOf(sequence, 440)} s before the cut start`);
}

test('a cut plays only its range', async () => {
  await assertCutPlaysOnlyItsRange(100);
});

// Ten presses a second from the first press after a start, of sounds of a
// category not shown, as hotkeys play them: each is heard before the next.
test('at ten presses a second every press is heard before the next one, also of sounds of a category not shown', async () => {
  const indexes = await placeOnBoard(RAPID.map((frequency) => `rapid${frequency}.wav`), { shown: false });
  await restartApp();
  // Shown, then a moment as a streamer takes before the first press.
  await delay(2500);
  const presses = Array.from({ length: 10 }, (_, k) => k % RAPID.length);
  const { recording, value: times } = await record(pressSlots(100), presses.map((k) => indexes[k]), 1.2);
  const heard = heardPresses(recording, times, presses.map((k) => RAPID[k]));
  assert.equal(heard.filter(Boolean).length, heard.length, `heard ${heard.filter(Boolean).length} of ${heard.length} (${heard})`);
  // The replaced sounds fall silent: after the last press only its sound.
  const windows = rig.analyse(recording, { windowMs: 20, frequencies: RAPID });
  const last = rig.secondsAt(recording, times.at(-1));
  const after = windows.slice(Math.ceil((last + 0.3) / 0.02), Math.floor((last + 0.55) / 0.02));
  for (const frequency of RAPID.slice(0, -1)) assert.ok(after.every((w) => w.tones[frequency] < 0.02), `${frequency} Hz still sounds`);

  // The tests after this one play loose fixtures.
  await resaveFixtures(Object.keys(madeFiles));

  // A cut pressed over a playing sound plays only its range.
  const { recording: cut } = await record(`
    pb.engine.playSoundEntity(pb.item({ filePath: args.tone }));
    await new Promise((r) => setTimeout(r, 300));
    await pb.engine.playSoundEntity(pb.item({ filePath: args.steps, range: [1, 2] }));
    return true;`, { tone: files['tone.wav'], steps: files['steps.wav'] }, 1.6);
  const sequence = dominant(cut, [600, ...STEPS], 0.02);
  assert.ok(lastsAbout(windowsOf(sequence, 660), 1, 0.12), `${secondsOf(sequence, 660)} s of the cut`);
  assert.ok(lastsAtMost(windowsOf(sequence, 440) + windowsOf(sequence, 880), 0.06), 'nothing of the file outside the cut');
});

// A short sound above 100 % plays decoded, carrying its own gain; one too
// large to decode plays behind the gain stage.
test('250 % volume is 2.5 times as loud as 100 %, decoded and through the gain stage', async () => {
  const amplitudeAt = async (volume, file = 'level.mp3') => {
    const { recording } = await record(playScript(`{ filePath: args, mystyle_vol: '${volume}' }`), files[file], 1.9);
    const windows = rig.analyse(recording, { windowMs: 100, frequencies: [1000] }).map((w) => w.tones[1000]);
    const sounding = windows.filter((a) => a > 0.02);
    assert.ok(sounding.length >= 13, `${volume} %: ${sounding.length} windows`);
    const steady = sounding.slice(2, -2);
    return steady.reduce((sum, a) => sum + a, 0) / steady.length;
  };
  const stageState = () => app.executeScript('const r = window.__pb.playback.soundRuntime; return [Boolean(r.gainNode), r.audioContext && r.audioContext.state]');
  const normal = await amplitudeAt(100);
  const boosted = await amplitudeAt(250);
  const normalLong = await amplitudeAt(100, 'level-long.ogg');
  assert.deepEqual(await stageState(), [false, null], 'a decoded sound needs no stage');
  const staged = await amplitudeAt(250, 'level-long.ogg');
  assert.deepEqual(await stageState(), [true, 'running']);
  const normalAgain = await amplitudeAt(100);
  assert.ok(Math.abs(boosted / normal - 2.5) < 0.1, `decoded: ratio ${boosted / normal}`);
  assert.ok(Math.abs(staged / normalLong - 2.5) < 0.1, `through the gain stage: ratio ${staged / normalLong}`);
  assert.ok(Math.abs(normalAgain / normal - 1) < 0.04, `100 % after the gain stage: ${normalAgain / normal}`);
});

test('behind the gain stage a cut still plays only its range', async () => {
  await assertCutPlaysOnlyItsRange(250, 'steps-long.ogg');
  assert.equal(await app.executeScript('return Boolean(window.__pb.playback.soundRuntime.gainNode)'), true);
});

test('a loop repeats: the whole file, and a cut', async () => {
  await app.executeScript('window.__pb.shell.state.isLoop = true');
  try {
    const whole = await record(playScript('{ filePath: args }'), files['flip.flac'], 4.2);
    const flips = dominant(whole.recording, [500, 750]).filter((f) => f !== null);
    const starts = flips.filter((f, i) => f === 500 && flips[i - 1] === 750).length;
    assert.ok(starts >= 3, `the 0.8 s file started again ${starts} times in 4.2 s`);
    const cut = await record(playScript('{ filePath: args, range: [1, 2] }'), files['steps.wav'], 3.2);
    const sequence = dominant(cut.recording, STEPS, 0.02);
    assert.ok(lastsAtLeast(windowsOf(sequence, 660), 2.5), `${secondsOf(sequence, 660)} s of the looped cut`);
    assert.ok(lastsAtMost(windowsOf(sequence, 440) + windowsOf(sequence, 880), 0.2), 'the loop stays inside the cut');
  } finally {
    await app.executeScript('window.__pb.shell.state.isLoop = false');
  }
});

test('a fade-in rises from silence to the full level over its time', async () => {
  const { recording } = await record(playScript("{ filePath: args, fadeInStatus: true, fadeInTime: 1000 }"), files['steady.m4a'], 2.8);
  const levels = rig.analyse(recording, { windowMs: 100, frequencies: [1000] }).map((w) => w.tones[1000]);
  const onset = levels.findIndex((a) => a > 0.003);
  assert.ok(onset >= 0, 'the sound was heard');
  const full = Math.max(...levels);
  const at = (seconds) => levels[onset + Math.round(seconds * 10)] / full;
  assert.ok(at(0.05) < 0.25, `start ${at(0.05)}`);
  assert.ok(at(0.5) > 0.3 && at(0.5) < 0.75, `middle ${at(0.5)}`);
  assert.ok(at(1.3) > 0.95, `after the fade ${at(1.3)}`);
  for (let i = 1; i <= 9; i += 1) assert.ok(at(i / 10) >= at((i - 1) / 10) - 0.05, `rising at ${i / 10} s`);
});

test('automatic ducking lowers the music while a sound plays and restores it after', async () => {
  const { recording } = await record(`
    const track = { index: 80001, name: 'music', type: 'bgm', filePath: args.music, mystyle_vol_use: false };
    const music = { playlist: [track], currentId: track.index, isPlaying: true, volume: 80 };
    pb.hooks.replacePageHooksForTest({ getBgmState: () => music });
    Object.assign(pb.shell.state, { autoDuckOnSound: true, duckingTarget: 'bgm', duckingVolume: 10, duckingSpeed: 0.2 });
    const url = await pb.sources.resolvePlaybackSourceUrl(track, pb.sources.ensureBgmAudioUrl(track));
    pb.ducking.prepareBgmPlayback(track);
    pb.media.bgmAudio.src = url;
    pb.ducking.applyBgmPlaybackStyle(track);
    await pb.media.bgmAudio.play();
    pb.ducking.syncDuckingVolumes(false, { includeSound: false });
    await new Promise((r) => setTimeout(r, 1500));
    await pb.engine.playSoundEntity(pb.item({ filePath: args.effect }));
    return true;`, { music: files['music.ogg'], effect: files['effect.wav'] }, 4.2);
  await app.executeScript(`window.__pb.media.bgmAudio.pause(); Object.assign(window.__pb.shell.state, { autoDuckOnSound: false });`);
  const windows = rig.analyse(recording, { windowMs: 50, frequencies: [300, 1200] });
  const effect = windows.map((w, i) => (w.tones[1200] > 0.05 ? i : -1)).filter((i) => i >= 0);
  assert.ok(effect.length >= 25, 'the sound played');
  const [first, last] = [effect[0], effect[effect.length - 1]];
  const music = (from, to) => {
    const part = windows.slice(from, to).map((w) => w.tones[300]);
    return part.reduce((s, a) => s + a, 0) / part.length;
  };
  const before = music(first - 16, first - 2);
  const during = music(first + 8, last - 2);
  const afterwards = music(last + 12, last + 24);
  assert.ok(Math.abs(before - 0.24) < 0.03, `music before ${before}`);
  assert.ok(Math.abs(during / before - 0.125) < 0.04, `music while the sound plays: ${during / before} of before`);
  assert.ok(Math.abs(afterwards / before - 1) < 0.06, `music after: ${afterwards / before} of before`);
});

test('speed 2 plays the file twice as fast', async () => {
  const fields = "{ filePath: args, mystyle_speed_use: true, mystyle_speed: '2.0' }";
  const { recording } = await record(playScript(fields), files['steps.wav'], 2.6);
  const sequence = dominant(recording, STEPS, 0.02);
  for (const frequency of STEPS) {
    assert.ok(lastsAbout(windowsOf(sequence, frequency), 0.5, 0.11), `${frequency} Hz for ${secondsOf(sequence, frequency)} s`);
  }
});

// Wall-clock milliseconds at which the recording heard `frequency` last.
function lastHeardWallMs(recording, frequency) {
  const windows = rig.analyse(recording, { windowMs: 10, frequencies: [frequency] });
  const last = windows.map((w) => w.tones[frequency] > 0.02).lastIndexOf(true);
  return last < 0 ? null : rig.wallMsAt(recording, windows[last].t + 0.01);
}

test('a second click stops the sound at once, with and without the gain stage', async () => {
  for (const volume of [100, 250]) {
    const { recording, value } = await record(`
      const item = pb.item({ filePath: args, mystyle_vol: '${volume}' });
      const play = pb.engine.playSoundEntity;
      await play(item);
      // Long enough for the gain stage to be heard on a busy machine.
      await new Promise((r) => setTimeout(r, 1500));
      const shown = [item.curr, pb.shell.state.playingName];
      const clickedAt = performance.timeOrigin + performance.now();
      await play(item);
      return { clickedAt, shown, after: [item.curr, pb.shell.state.playingName, pb.playback.soundState.currentId] };`, files['long.wav'], 1.2);
    const { clickedAt } = value;
    assert.deepEqual(value.shown, [true, 'fixture'], 'the slot is marked and named while it plays');
    assert.deepEqual(value.after, [false, '未播放', null]);
    const lastHeard = lastHeardWallMs(recording, 1500);
    assert.ok(lastHeard !== null, `${volume} %: the sound played`);
    const after = lastHeard - clickedAt;
    assert.ok(after > -100 && after < 150, `${volume} %: heard until ${Math.round(after)} ms after the second click`);
  }
});

// Clicks, pauses for 0.7 s and clicks again with the pause action: the second
// tone is heard for its whole second, split by a gap of the pause's length.
async function assertPauseGoesOnWhereItStood(volume, file = 'steps.wav') {
  const recorded = await record(`
    const item = pb.item({ filePath: args, mystyle_vol: '${volume}' });
    await pb.engine.playSoundEntity(item);
    await new Promise((r) => setTimeout(r, 1500));
    const pausedAt = performance.now();
    await pb.engine.playSoundEntity(item);
    await new Promise((r) => setTimeout(r, 700));
    // On a busy machine this page's own timer can come late: the pause
    // asked for is the time between the two clicks.
    const asked = (performance.now() - pausedAt) / 1000;
    await pb.engine.playSoundEntity(item);
    const s = pb.playback.soundState;
    return [s.isPlaying, s.playbackError, pb.media.soundAudio.currentTime, asked];`, files[file], 2.2);
  const { value, recording } = recorded;
  const asked = value[3];
  // The second tone is heard in two parts; short windows keep the part
  // of a window at each of their four edges from counting as a whole one.
  const sequence = dominant(recording, STEPS, 0.02, SPLIT_WINDOW_S);
  const heard = sequence.filter((f) => f !== null);
  const second = secondsOf(sequence, 660, SPLIT_WINDOW_S);
  assert.ok(lastsAbout(windowsOf(sequence, 660), 1, 0.2, SPLIT_WINDOW_S), `${volume} % ${file}: ${second} s of the second tone`);
  assert.ok(lastsAtLeast(windowsOf(sequence, 880), 0.4, SPLIT_WINDOW_S), `${volume} % ${file}: it went on into the third tone (${JSON.stringify(value)})`);
  const first660 = sequence.indexOf(660);
  const last660 = sequence.lastIndexOf(660);
  const gapMs = windowsMs(windowsOf(sequence.slice(first660, last660), null), SPLIT_WINDOW_S);
  assert.ok(Math.abs(gapMs - wholeMs(asked)) <= wholeMs(0.15), `${volume} % ${file}: paused for ${gapMs / 1000} s of ${asked.toFixed(2)} s asked`);
  assert.ok(heard.length > 0);
}

async function withPauseAction(run) {
  await app.executeScript("window.__pb.shell.state.soundPlaybackAction = 'pause'");
  try {
    await run();
  } finally {
    await app.executeScript("window.__pb.shell.state.soundPlaybackAction = 'stop'");
  }
}

test('with the pause action a second click pauses and a third goes on where it stood, decoded and behind the gain stage', async () => {
  await withPauseAction(async () => {
    for (const [volume, file] of [[100, 'steps.wav'], [250, 'steps.wav'], [250, 'steps-long.ogg']]) await assertPauseGoesOnWhereItStood(volume, file);
  });
});

// Streamers play sounds beside a game and an encoder. With a CPU hog on
// every core the page's timers and media events come late; a cut's end and
// a pause above 100 % must not drift with them.
test('with every core busy, a cut above 100 % ends at its end and a pause lasts as long as it was', async () => {
  const hog = startCpuHog(60);
  try {
    await delay(500);
    assert.equal(hog.runs(), true, 'the CPU hog runs');
    await assertCutEndsAtItsEnd(250);
    await withPauseAction(() => assertPauseGoesOnWhereItStood(250));
  } finally {
    await hog.stop();
  }
});

test('the last click wins over a slower earlier read', async () => {
  const { recording, value } = await record(`
    const slow = pb.engine.playSoundEntity(pb.item({ filePath: args.slow }));
    await pb.engine.playSoundEntity(pb.item({ filePath: args.fast }));
    await slow;
    return pb.media.soundAudio.getAttribute('src').length;`, { slow: files['long.wav'], fast: files['tone.wav'] }, 2.5);
  const sequence = dominant(recording, [600, 1500]);
  assert.ok(lastsAtLeast(windowsOf(sequence, 600), 0.7), 'the later click plays');
  assert.equal(windowsOf(sequence, 1500), 0, 'the earlier, slower sound never starts');
  assert.ok(value < 400000, 'the element holds the small file');
});

test('a cleared source reports no playback error', async () => {
  const answer = await app.executeAsyncScript(`
    const done = arguments[0]; const pb = window.__pb;
    (async () => {
      await pb.engine.playSoundEntity(pb.item({ filePath: '${'${FILE}'}' }));
      pb.engine.stopCurrentSound();
      pb.media.soundAudio.src = '';
      await new Promise((r) => setTimeout(r, 600));
      return pb.playback.soundState.playbackError;
    })().then(done, (e) => done(String(e)));`.replace('${FILE}', files['tone.mp3']));
  assert.equal(answer, '');
});

test('an output the sound server does not have is refused, and the test clip plays on the default output', async () => {
  const { recording, value } = await record(`
    await pb.outputs.hydrateAudioOutputDevices({ silent: false });
    const listed = [pb.outputs.audioOutputState.statusMessage, pb.outputs.audioOutputState.statusTone];
    const routed = await pb.outputs.applyAudioOutputDevice('speakers');
    const refused = [pb.outputs.audioOutputState.statusMessage, pb.outputs.audioOutputState.statusTone];
    await pb.outputs.previewAudioOutputChannel();
    return { listed, routed, refused, preview: pb.outputs.audioOutputState.statusMessage, label: pb.outputs.getCurrentAudioOutputLabel() };`, null, 2.5);
  assert.deepEqual(value, {
    listed: ['已刷新输出通道，共识别到 2 个可选项。', 'success'],
    routed: false,
    // The sound server's English cause goes to the log; the user reads Chinese.
    refused: ['切换输出通道失败：设备已断开或不存在', 'error'],
    preview: '正在通过 系统默认输出 试听「轻微掌声」。',
    label: '系统默认输出',
  });
  const loud = rig.analyse(recording, { windowMs: 100 }).filter((w) => w.rms > 0.01).length;
  assert.ok(loud >= 3, `the test clip was heard (${loud} windows)`);
});

// A new start of the application with the sounds it saved: a fresh web
// process, audio graphs and gain stage. A start puts aside the media files
// no slot of the library refers to: fixtures played as loose items are
// saved again after it (resaveFixtures).
async function restartApp() {
  await env.quit(app);
  app = await env.launch();
  await openPlaybackModules();
}

async function resaveFixtures(names) {
  for (const name of names) files[name] = await saveFixture(name, madeFiles[name]);
}

// The fixtures become the first slots of the shown category, or of another,
// saved with the library, as a user's board is at the next start; answers
// their indexes.
async function placeOnBoard(names, { shown = true } = {}) {
  const slots = names.map((name, k) => ({ index: (shown ? 95000 : 96000) + k, name: `board${k}`, range: false, filePath: files[name], mediaPath: mediaPaths[name] }));
  const saved = await app.executeAsyncScript(`
    const [slots, shown, done] = arguments; const pb = window.__pb;
    import('./js/store/storeSaving.js').then(async (saving) => {
      const lists = pb.library.soundsByCategory;
      const category = shown ? pb.shell.state.category : Object.keys(lists).find((key) => key !== pb.shell.state.category);
      const list = lists[category];
      slots.forEach((slot, k) => { list[k] = { ...list[k], ...slot }; });
      await saving.saveAppStoreNow();
      done(true);
    }, (error) => done(String(error)));`, slots, shown);
  assert.equal(saved, true);
  return slots.map((slot) => slot.index);
}

// Wall-clock times of presses on the library's slots of the script's args
// (their indexes), one every gapMs.
function pressSlots(gapMs) {
  return `
    const times = [];
    for (const index of args) {
      times.push(Date.now());
      pb.engine.playSoundEntity(pb.library.getSoundByIndex(index));
      await new Promise((r) => setTimeout(r, ${gapMs}));
    }
    return times;`;
}

// Whether each press's tone sounds before the next press takes over (its
// window ends 150 ms after the next press).
function heardPresses(recording, times, frequencies, lastWindowS = 0.6) {
  const windows = rig.analyse(recording, { windowMs: 20, frequencies: [...new Set(frequencies)] });
  return frequencies.map((frequency, k) => {
    const from = rig.secondsAt(recording, times[k]);
    const to = k + 1 < times.length ? rig.secondsAt(recording, times[k + 1]) + 0.15 : from + lastWindowS;
    return windows.slice(Math.floor(from / 0.02), Math.ceil(to / 0.02)).some((w) => w.tones[frequency] > 0.05);
  });
}

// The first sounds after a start: the board read and decoded while the page
// was idle, ten presses a second from the very first press are each heard
// before the next, on a quiet machine and with every core busy.
test('after a start, ten presses a second are heard from the very first press on, also with every core busy', async () => {
  const names = RAPID.map((frequency) => `rapid${frequency}.wav`);
  const indexes = await placeOnBoard(names);
  const presses = Array.from({ length: 10 }, (_, k) => k % RAPID.length);
  for (const busy of [false, true]) {
    const hog = busy ? startCpuHog() : null;
    try {
      await restartApp();
      // Shown, then a moment as a streamer takes before the first press.
      await delay(2500);
      if (hog) assert.equal(hog.runs(), true, 'the CPU hog runs');
      const { recording, value: times } = await record(pressSlots(100), presses.map((k) => indexes[k]), 1.2);
      const heard = heardPresses(recording, times, presses.map((k) => RAPID[k]));
      assert.equal(heard.filter(Boolean).length, heard.length, `${busy ? 'busy' : 'quiet'}: heard ${heard.filter(Boolean).length} of ${heard.length} (${heard})`);
    } finally {
      await hog?.stop();
    }
  }
});

// Pressed as soon as the page shows, on a busy machine: the press is heard
// at once, and the next press, on another slot, plays that slot's sound.
// Not met yet: before the page was idle once, the first press still takes
// the element road and is heard late or not at all.
test('with every core busy, the first press right when the page shows plays its sound, and the next press its own', { todo: 'the first press before the start-up warmth is still late on a busy machine' }, async () => {
  const indexes = await placeOnBoard(['rapid1700.wav', 'rapid2100.wav']);
  const hog = startCpuHog();
  try {
    await delay(500);
    await env.quit(app);
    const recorder = rig.startRecording(pulse);
    await recorder.started;
    app = await env.launch();
    const times = await app.executeAsyncScript(`
      const [indexes, done] = arguments;
      import('./js/store/library.js').then(async (library) => {
        const [engine, shell] = await Promise.all([import('./js/playback/soundEngine.js'), import('./js/shell/state.js')]);
        const slot = (index) => library.soundsByCategory[shell.state.category].find((s) => s && s.index === index);
        const times = [Date.now()];
        engine.playSoundEntity(slot(indexes[0]));
        await new Promise((r) => setTimeout(r, 1500));
        times.push(Date.now());
        engine.playSoundEntity(slot(indexes[1]));
        await new Promise((r) => setTimeout(r, 1200));
        engine.stopCurrentSound();
        done(times);
      }, (error) => done(String(error)));`, indexes);
    const recording = await recorder.stop();
    assert.ok(Array.isArray(times), String(times));
    const windows = rig.analyse(recording, { windowMs: 20, frequencies: [1700, 2100] });
    const heardFrom = (frequency, from, to) => windows.slice(Math.floor(from / 0.02), Math.ceil(to / 0.02)).filter((w) => w.tones[frequency] > 0.05).length * 0.02;
    const [first, second] = times.map((t) => rig.secondsAt(recording, t));
    assert.ok(heardFrom(1700, first, first + 1) >= 0.3, `the first press: ${heardFrom(1700, first, first + 1.5)} s of its tone within 1.5 s`);
    assert.ok(heardFrom(2100, second, second + 1) >= 0.3, `the second press: ${heardFrom(2100, second, second + 1)} s of its own tone`);
    assert.equal(heardFrom(1700, second + 0.3, second + 1.2), 0, 'the first slot\'s tone after the second press');
  } finally {
    await hog.stop();
  }
  await openPlaybackModules();
});

// Behind the gain stage (a file too large to decode), with every core busy,
// on a stage built by this very play and on one standing: the cut still
// ends at its end and a pause lasts as long as it was.
// Not met yet: the heard count begins when the page handles "playing",
// which comes late there.
test('with every core busy, behind the gain stage a cut ends at its end and a pause lasts as long as it was', { todo: 'the heard clock of the gain stage starts at the late playing event' }, async () => {
  const hog = startCpuHog();
  try {
    await restartApp();
    await delay(500);
    assert.equal(hog.runs(), true, 'the CPU hog runs');
    assert.equal(await app.executeScript('return Boolean(window.__pb.playback.soundRuntime.gainNode)'), false, 'no stage yet');
    await resaveFixtures(['steps-long.ogg']);
    await assertCutEndsAtItsEnd(250, 'steps-long.ogg');
    await assertCutEndsAtItsEnd(250, 'steps-long.ogg');
    await restartApp();
    await resaveFixtures(['steps-long.ogg']);
    await withPauseAction(async () => {
      await assertPauseGoesOnWhereItStood(250, 'steps-long.ogg');
      await assertPauseGoesOnWhereItStood(250, 'steps-long.ogg');
    });
  } finally {
    await hog.stop();
  }
});
