// The recorder in real WebKit. PulseAudio virtual sources act as microphones,
// each fed by its own tone through a null sink (played with a short buffer,
// so the source delivers in real time as a device does); the native side
// records the chosen one through the sound server, and the saved WebM file is
// decoded and measured: which tones, in which order, how long, at which
// format, whether a tone's start is in it. The system sound records what the
// page itself plays. A saved recording previews on the recorder's own player
// and is set into a sound category.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { setTimeout as delay } from 'node:timers/promises';
import { startEnvironment, invoke, waitFor } from './lib/app.mjs';
import { appProcessId, webProcessId } from './lib/processes.mjs';
import * as rig from '../../bench/playback-page/audioRig.mjs';
import { windowsMs, wholeMs } from './lib/toneSequence.mjs';

const DECODE_RATE = 48000;
const WINDOW_S = 0.1;
const PRESENT = 0.2;
const ABSENT = 0.05;

let pulse;
let env;
let app;
let recordingsDir;
let fixtures;
let stereoFeed;
let toneDir;
const sines = new Map();

function pactl(...args) {
  return execFileSync('pactl', args, { env: pulse.processEnv }).toString().trim();
}

// A null sink and a virtual source on its monitor: a microphone named `label`.
function addSource(name, label) {
  pactl('load-module', 'module-null-sink', `sink_name=feed_${name}`);
  pactl('load-module', 'module-virtual-source', `source_name=mic_${name}`, `master=feed_${name}.monitor`,
    `source_properties=device.description=${label}`);
}

// A player that asks for a buffer of a fifth of a second: the null sink then
// renders in blocks that short (not seconds ahead), so its monitor (and the
// virtual source on it) delivers as a device does, and a busy machine still
// keeps the player fed.
function playFile(sink, file) {
  return spawn('paplay', ['--latency-msec=200', '-d', sink, file], { env: pulse.processEnv, stdio: 'ignore' });
}

function toneFile(frequency, seconds = 120) {
  const file = path.join(toneDir, `tone-${frequency}-${seconds}.wav`);
  try {
    readFileSync(file);
  } catch {
    rig.makeTone(file, { frequency, seconds, amplitude: 0.4 });
  }
  return file;
}

function playSine(name, frequency) {
  stopSine(name);
  sines.set(name, playFile(`feed_${name}`, toneFile(frequency)));
}

function stopSine(name) {
  sines.get(name)?.kill('SIGTERM');
  sines.delete(name);
}

before(async () => {
  fixtures = rig.makeTempDir('pellow-recorder-e2e-');
  toneDir = rig.makeTempDir('pellow-recorder-tones-');
  pulse = await rig.startPulse();
  addSource('a', 'ToneA');
  addSource('b', 'ToneB');
  addSource('s', 'ToneStereo');
  addSource('c', 'ToneStart');
  pactl('set-default-source', 'mic_a');
  playSine('a', 440);
  // Left: 500 Hz with 14 kHz above it; right: 750 Hz.
  const left = rig.makeTempDir('pellow-recorder-feed-');
  rig.makeSegmentsWav(path.join(left, 'low.wav'), [{ frequency: 500, seconds: 120, amplitude: 0.4 }]);
  rig.makeSegmentsWav(path.join(left, 'high.wav'), [{ frequency: 14000, seconds: 120, amplitude: 0.4 }]);
  rig.makeSegmentsWav(path.join(left, 'right.wav'), [{ frequency: 750, seconds: 120, amplitude: 0.4 }]);
  const stereo = path.join(fixtures, 'stereo.wav');
  execFileSync('sox', ['-m', '-v', '1', path.join(left, 'low.wav'), '-v', '1', path.join(left, 'high.wav'), path.join(left, 'left.wav')]);
  execFileSync('sox', ['-M', path.join(left, 'left.wav'), path.join(left, 'right.wav'), stereo]);
  stereoFeed = playFile('feed_s', stereo);

  env = await startEnvironment({ env: pulse.env });
  app = await env.launch();
  recordingsDir = path.join(env.configDir, 'media', 'recordings');
  await openRecorderPage();
});

async function openRecorderPage() {
  const ready = await app.executeAsyncScript(`
    const done = arguments[0];
    (async () => {
      const [recorder, routing] = await Promise.all([import('./js/recorder/index.js'), import('./js/shell/routing.js')]);
      window.__rec = { recorder };
      routing.setRoute('my-recorder');
      done(true);
    })().catch((error) => done(String(error)));`);
  assert.equal(ready, true);
}

after(async () => {
  stereoFeed?.kill('SIGTERM');
  for (const name of [...sines.keys()]) stopSine(name);
  await env?.stop();
  await pulse?.stop();
});

function click(selector) {
  return app.executeScript(`document.querySelector(arguments[0]).click(); return true;`, selector);
}

function recorderView() {
  return app.executeScript(`
    const s = window.__rec.recorder.recorderState;
    return { status: s.status, tip: s.tip, error: s.error, timeMs: s.timeMs, waveform: s.waveform.slice(),
      history: s.history.map((item) => ({ id: item.id, name: item.name, src: item.src, filePath: item.filePath, mediaPath: item.mediaPath, duration: item.duration })),
      bars: document.querySelectorAll('#recorder-wrap .recorder-bar').length };`);
}

async function waitForView(check, label, timeoutMs = 15000) {
  const deadline = Date.now() + timeoutMs;
  let view;
  for (;;) {
    view = await recorderView();
    if (check(view)) return view;
    if (Date.now() > deadline) throw new Error(`${label}: ${JSON.stringify(view)}`);
    await delay(50);
  }
}

// Chooses a setting in the settings sheet as the user does.
async function chooseSetting(name, { value, label }) {
  const chosen = await app.executeScript(`
    const [name, value, label] = arguments;
    const { recorder } = window.__rec;
    if (recorder.recorderState.drawer !== 'settings') recorder.toggleRecorderDrawer('settings');
    const select = document.querySelector('#recorder-wrap [data-recorder-setting="' + name + '"]');
    const option = Array.from(select.options).find((o) => (label ? o.textContent === label : o.value === String(value)));
    if (!option) return 'no option: ' + Array.from(select.options, (o) => o.textContent).join(', ');
    select.value = option.value;
    select.dispatchEvent(new Event('change', { bubbles: true }));
    return true;`, name, value ?? null, label ?? null);
  assert.equal(chosen, true);
}

async function chooseDevice(label) {
  // The list fills when the sheet opens; wait for the source to appear.
  for (let i = 0; i < 40; i += 1) {
    const known = await app.executeScript(
      `window.__rec.recorder.toggleRecorderDrawer('settings'); window.__rec.recorder.toggleRecorderDrawer('settings');
       return window.__rec.recorder.recorderState.devices.map((d) => d.label);`);
    if (known.includes(label)) break;
    await delay(100);
  }
  await chooseSetting('deviceId', { label });
}

function recordingFiles() {
  return readdirSync(recordingsDir).sort();
}

// The stop decision, answered as the user does.
async function stopAndDecide(choice) {
  const view = await recorderView();
  if (view.status === 'recording') await click('#recorder-wrap [data-recorder-action="main"]');
  await waitForView((v) => v.status === 'paused', 'paused before the decision');
  await click('#recorder-wrap [data-recorder-action="finish"]');
  await click(`#recorder-stop-confirm-modal [data-recorder-decision="${choice}"]`);
}

// The file decoded at 48 kHz; any decoder complaint fails the test.
function decode(file, channels) {
  const raw = path.join(fixtures, 'decoded.f32');
  const errors = execFileSync('ffmpeg', ['-v', 'error', '-y', '-i', file, '-f', 'f32le', '-ac', String(channels), '-ar', String(DECODE_RATE), raw], { stdio: ['ignore', 'pipe', 'pipe'] });
  assert.equal(String(errors), '', 'no decode errors');
  const bytes = readFileSync(raw);
  const all = new Float32Array(bytes.buffer, bytes.byteOffset, bytes.length / 4);
  return Array.from({ length: channels }, (_, c) => all.filter((_, i) => i % channels === c));
}

function probe(file) {
  const text = execFileSync('ffprobe', ['-v', 'error', '-show_entries', 'stream=codec_name,channels,extradata:format=format_name,duration', '-of', 'json', '-show_data', file]).toString();
  const info = JSON.parse(text);
  const stream = info.streams[0];
  // The Opus header's input rate: bytes 12..15, little-endian, of the codec data.
  const head = String(stream.extradata ?? '').split('\n').map((line) => line.slice(10, 49).replace(/ /g, '')).join('');
  const rate = head.length >= 32 ? Buffer.from(head.slice(24, 32), 'hex').readUInt32LE(0) : 0;
  return { codec: stream.codec_name, channels: stream.channels, format: info.format.format_name, duration: Number(info.format.duration), inputRate: rate };
}

function level(samples, frequency, fromS, toS) {
  return rig.toneAmplitude(samples, DECODE_RATE, frequency, fromS * DECODE_RATE, toS * DECODE_RATE);
}

// The median level over 100 ms windows: a capture resampled with a slightly
// different clock shifts a tone by a hertz or two, which a long window would
// miss, and a short dropout of the capture must not decide.
function toneLevel(samples, frequency, fromS, toS) {
  const levels = [];
  const count = Math.floor(wholeMs(toS - fromS) / wholeMs(WINDOW_S));
  for (let i = 0; i < count; i += 1) {
    const t = fromS + windowsMs(i, WINDOW_S) / 1000;
    levels.push(level(samples, frequency, t, t + WINDOW_S));
  }
  levels.sort((a, b) => a - b);
  return levels[Math.floor(levels.length / 2)] ?? 0;
}

// Each 100 ms window named by the tone in it (of `frequencies`), "-" for
// none; `index` counts whole windows from the start.
function toneTimeline(samples, frequencies) {
  const windows = [];
  const size = (wholeMs(WINDOW_S) * DECODE_RATE) / 1000;
  for (let index = 0; (index + 1) * size <= samples.length; index += 1) {
    const from = index * size;
    const levels = frequencies.map((f) => rig.toneAmplitude(samples, DECODE_RATE, f, from, from + size));
    const loudest = Math.max(...levels);
    const rms = rig.rms(samples, from, from + size);
    windows.push({ index, levels, rms, tone: loudest > PRESENT ? frequencies[levels.indexOf(loudest)] : '-' });
  }
  return windows;
}

// Runs of one tone, ignoring single blurred windows at the seams.
function toneRuns(windows) {
  const runs = [];
  for (const w of windows) {
    if (w.tone === '-') continue;
    const last = runs.at(-1);
    if (last && last.tone === w.tone) last.windows += 1;
    else runs.push({ tone: w.tone, start: w.index, windows: 1 });
  }
  return runs.filter((run) => run.windows > 1);
}

async function recordSeconds(seconds) {
  await click('#recorder-wrap [data-recorder-action="main"]');
  return waitForView((v) => v.status === 'recording' && v.timeMs >= seconds * 1000, 'recording');
}

test('a chosen source is recorded; the tone played during a pause is left out; the file matches the count', async () => {
  await chooseDevice('ToneB');
  await chooseSetting('sampleRate', { value: 48000 });
  await chooseSetting('channelCount', { value: 1 });
  playSine('b', 660);
  const before = recordingFiles();

  const first = await recordSeconds(2);
  assert.equal(first.error, '');
  assert.equal(first.bars, 20);
  assert.ok(first.waveform.slice(1, 19).some((bar) => bar > 6), `levels follow the tone: ${first.waveform}`);
  await click('#recorder-wrap [data-recorder-action="main"]');
  await waitForView((v) => v.status === 'paused', 'paused');
  await delay(300);
  playSine('b', 1000);
  await delay(1500);
  playSine('b', 880);
  await delay(400);
  // The paused count is what was recorded up to the pause, and stays.
  const pausedCount = (await recorderView()).timeMs;
  await delay(300);
  assert.equal((await recorderView()).timeMs, pausedCount, 'a pause freezes the count');
  await click('#recorder-wrap [data-recorder-action="main"]');
  await waitForView((v) => v.status === 'recording' && v.timeMs >= pausedCount + 2000, 'resumed');
  await stopAndDecide('save');
  const done = await waitForView((v) => v.status === 'idle' && v.history.length === 1, 'saved');
  const [item] = done.history;
  assert.equal(done.error, '');
  assert.equal(done.tip, '录音已保存，可直接试听或设置到音效。');
  assert.match(item.name, /^录音_\d{4}-\d{2}-\d{2}-\d{2}-\d{2}-\d{2}$/);
  assert.equal(item.src, `${item.name}.webm`);
  assert.match(item.mediaPath, /^recordings\/\d{13}-录音_[\d-]+\.webm$/);
  assert.deepEqual(recordingFiles(), [...before, path.basename(item.filePath)].sort(), 'one new file, no temporary one');

  const info = probe(item.filePath);
  assert.deepEqual([info.codec, info.format, info.channels, info.inputRate], ['opus', 'matroska,webm', 1, 48000]);
  const [samples] = decode(item.filePath, 1);
  const decodedS = samples.length / DECODE_RATE;
  assert.ok(Math.abs(decodedS - item.duration) <= 0.2, `decoded ${decodedS} s, counted ${item.duration} s`);
  assert.ok(Math.abs(info.duration - item.duration) <= 0.2, `file ${info.duration} s, counted ${item.duration} s`);

  const frequencies = [440, 660, 880, 1000];
  const windows = toneTimeline(samples, frequencies);
  const runs = toneRuns(windows);
  assert.deepEqual(runs.map((run) => run.tone), [660, 880], JSON.stringify(windows.map((w) => `${w.tone}/${w.rms.toFixed(2)}`)));
  // Where the tone changes in the file is where the count stood at the pause.
  const seamMs = windowsMs(runs[1].start, WINDOW_S);
  assert.ok(Math.abs(seamMs - pausedCount) <= wholeMs(0.2), `880 Hz from ${seamMs} ms, counted ${pausedCount} ms before the pause`);
  const loudest = (f) => Math.max(...windows.map((w) => w.levels[frequencies.indexOf(f)]));
  assert.ok(loudest(1000) < ABSENT, `nothing of the tone played during the pause: ${loudest(1000)}`);
  assert.ok(loudest(440) < ABSENT, `nothing of the default source: ${loudest(440)}`);
  stopSine('b');

  const previewed = await app.executeAsyncScript(`
    const done = arguments[0];
    (async () => {
      const { recorderAudio } = await import('./js/playback/mediaElements.js');
      document.querySelector('#recorder-wrap .recorder-latest [data-recorder-action="play"]').click();
      for (let i = 0; i < 50 && recorderAudio.currentTime < 0.3; i += 1) await new Promise((r) => setTimeout(r, 100));
      const playing = !recorderAudio.paused && recorderAudio.currentTime >= 0.3;
      recorderAudio.pause();
      // The preview has ended for the page too before the next test plays.
      for (let i = 0; i < 50 && window.__rec.recorder.recorderState.activeRecordId !== null; i += 1) await new Promise((r) => setTimeout(r, 50));
      recorderAudio.removeAttribute('src');
      recorderAudio.load();
      done(playing);
    })().catch((error) => done(String(error)));`);
  assert.equal(previewed, true, 'the saved recording plays in the recorder preview');
});

test('each sample rate and channel setting is honoured', async () => {
  await chooseDevice('ToneStereo');
  const cases = [
    { sampleRate: 22050, channelCount: 2 },
    { sampleRate: 44100, channelCount: 1 },
    { sampleRate: 48000, channelCount: 2 },
  ];
  for (const setting of cases) {
    const label = `${setting.sampleRate} Hz, ${setting.channelCount} ch`;
    await chooseSetting('sampleRate', { value: setting.sampleRate });
    await chooseSetting('channelCount', { value: setting.channelCount });
    const historyBefore = (await recorderView()).history.length;
    await recordSeconds(1.5);
    await stopAndDecide('save');
    const done = await waitForView((v) => v.status === 'idle' && v.history.length === historyBefore + 1, `saved ${label}`);
    const [item] = done.history;
    const info = probe(item.filePath);
    assert.deepEqual([info.channels, info.inputRate], [setting.channelCount, setting.sampleRate], label);
    const channels = decode(item.filePath, setting.channelCount);
    const seconds = channels[0].length / DECODE_RATE;
    assert.ok(Math.abs(seconds - item.duration) <= 0.2, `${label}: decoded ${seconds} s, counted ${item.duration} s`);
    const from = 0.2;
    const to = seconds - 0.1;
    const [left, right] = channels;
    if (setting.channelCount === 2) {
      assert.ok(toneLevel(left, 500, from, to) > PRESENT && toneLevel(left, 750, from, to) < ABSENT, `${label}: left is the left channel (${toneLevel(left, 500, from, to)}, ${toneLevel(left, 750, from, to)})`);
      assert.ok(toneLevel(right, 750, from, to) > PRESENT && toneLevel(right, 500, from, to) < ABSENT, `${label}: right is the right channel (${toneLevel(right, 750, from, to)}, ${toneLevel(right, 500, from, to)})`);
    } else {
      assert.ok(toneLevel(left, 500, from, to) > 0.1 && toneLevel(left, 750, from, to) > 0.1, `${label}: both channels mixed (${toneLevel(left, 500, from, to)}, ${toneLevel(left, 750, from, to)})`);
    }
    // Captured at 22050 Hz nothing above 11 kHz can be in the file.
    const high = toneLevel(left, 14000, from, to);
    if (setting.sampleRate === 22050) assert.ok(high < ABSENT, `${label}: 14 kHz is beyond this rate (${high})`);
    else assert.ok(high > 0.1, `${label}: 14 kHz is kept (${high})`);
  }
});

test('a recording that is not kept leaves no file', async () => {
  await chooseDevice('ToneA');
  const before = recordingFiles();
  const historyBefore = (await recorderView()).history.length;
  await recordSeconds(1);
  await stopAndDecide('discard');
  const done = await waitForView((v) => v.status === 'idle', 'discarded');
  assert.equal(done.tip, '已结束本次录音，未保存到历史。');
  assert.equal(done.history.length, historyBefore);
  await delay(300);
  assert.deepEqual(recordingFiles(), before, 'nothing new in the recordings folder, hidden files included');
});

// How long a tone lasts in the file: 50 ms windows in which it is present.
function toneSeconds(samples, frequency) {
  let windows = 0;
  for (let t = 0; (t + 0.05) * DECODE_RATE <= samples.length; t += 0.05) {
    if (level(samples, frequency, t, t + 0.05) > PRESENT) windows += 1;
  }
  return windows * 0.05;
}

async function recordAndSave(untilMs) {
  const historyBefore = (await recorderView()).history.length;
  await waitForView((v) => v.status === 'recording' && v.timeMs >= untilMs, 'recording');
  await stopAndDecide('save');
  const done = await waitForView((v) => v.status === 'idle' && v.history.length === historyBefore + 1, 'saved');
  return done.history[0];
}

test('a tone that starts with the press is in the file from its first 100 ms', async () => {
  await chooseDevice('ToneStart');
  await chooseSetting('sampleRate', { value: 48000 });
  await chooseSetting('channelCount', { value: 1 });
  // The input is live but silent until the tone starts.
  const silence = playFile('feed_c', toneFile(20, 120));
  try {
    await delay(500);
    await click('#recorder-wrap [data-recorder-action="main"]');
    const tone = playFile('feed_c', toneFile(523, 1));
    const item = await recordAndSave(2500);
    tone.kill('SIGTERM');
    const [samples] = decode(item.filePath, 1);
    const heard = toneSeconds(samples, 523);
    assert.ok(heard >= 0.9, `the 1 s tone is in the file for ${heard} s`);
  } finally {
    silence.kill('SIGTERM');
  }
});

test('the system sound records what the app itself plays', async () => {
  await click('#recorder-wrap [data-recorder-source="screen"]');
  assert.equal(await app.executeScript('return window.__rec.recorder.recorderState.sourceMode;'), 'screen');
  await click('#recorder-wrap [data-recorder-action="main"]');
  await waitForView((v) => v.status === 'recording', 'recording the system sound');
  const clip = rig.makeTone(path.join(toneDir, 'app-clip.wav'), { frequency: 700, seconds: 1.5, amplitude: 0.3 });
  const played = await app.executeAsyncScript(`
    const [base64, done] = arguments;
    const audio = new Audio('data:audio/wav;base64,' + base64);
    window.__appClip = audio;
    audio.play().then(() => done(true), (error) => done(String(error)));`, readFileSync(clip).toString('base64'));
  assert.equal(played, true);
  const item = await recordAndSave(3000);
  assert.equal((await app.executeScript('return window.__rec.recorder.recorderState.history[0].sourceMode;')), 'screen');
  assert.equal(item.src, `${item.name}.webm`);
  const [samples] = decode(item.filePath, 1);
  const heard = toneSeconds(samples, 700);
  assert.ok(heard >= 1.3, `the app's 1.5 s clip is in the file for ${heard} s`);
  await click('#recorder-wrap [data-recorder-source="mic"]');
});

test('a saved recording previews on the recorder player and is set into a category', async () => {
  const dir = rig.makeTempDir('pellow-recorder-e2e-');
  const file = rig.makeTone(path.join(dir, 'take.wav'), { frequency: 660, seconds: 3, amplitude: 0.3 });
  const saved = await invoke(app, 'save_media_asset', { request: { kind: 'recording', filename: 'take.wav', bytes: rig.fileBytes(file) } });
  assert.equal(saved.ok, true, saved.error);
  const result = await app.executeAsyncScript(`
    const [mediaPath, done] = arguments;
    (async () => {
      const { recorder } = window.__rec;
      const { restoreRecorderSection } = await import('./js/recorder/snapshotSection.js');
      const { recorderAudio } = await import('./js/playback/mediaElements.js');
      const store = await import('./js/store/index.js');
      restoreRecorderSection({ history: [{ id: 'rec-e2e', name: '<i>现场</i>', src: 'take.wav', mediaPath, duration: 3, createdAt: '2026-03-01T08:05:09.000Z', sourceMode: 'mic' }] });
      recorder.recorderState.lastSavedId = null;
      recorder.renderRecorderPage();
      document.querySelector('#recorder-wrap .recorder-latest [data-recorder-action="play"]').click();
      for (let i = 0; i < 50 && recorderAudio.currentTime < 0.3; i += 1) await new Promise((r) => setTimeout(r, 100));
      const playing = !recorderAudio.paused && recorderAudio.currentTime >= 0.3;
      const label = document.querySelector('#recorder-wrap .recorder-latest [data-recorder-action="play"]').textContent;
      const escaped = document.querySelector('#recorder-wrap i') === null;
      recorderAudio.pause();
      const placed = recorder.importRecorderHistoryItem('rec-e2e', 'diy');
      const slot = store.getCategoryList('diy').find((entry) => entry.name === '<i>现场</i>');
      done({ playing, label, escaped, placed, slotMediaPath: slot?.mediaPath, sourceLabel: slot?.sourceLabel });
    })().catch((error) => done({ error: String(error) }));`, saved.value.mediaPath);
  assert.deepEqual(result, {
    playing: true,
    label: '暂停试听',
    escaped: true,
    placed: true,
    slotMediaPath: saved.value.mediaPath,
    sourceLabel: '录音机导入',
  });
});

// The page's process is killed mid-recording (the native side loads the page
// again), then the whole application: each recording is kept at the return,
// in the history and as a complete file, and no hidden file stays behind.
test('a recording cut off by a killed page or a killed application is kept when it comes back', async () => {
  const stateFile = path.join(env.configDir, 'state.json');
  const storedHistory = () => {
    try {
      return JSON.parse(readFileSync(stateFile, 'utf8')).snapshot.recorder?.history ?? [];
    } catch {
      return [];
    }
  };
  const hidden = () => recordingFiles().filter((name) => name.startsWith('.'));
  const checkKept = async (before, label, atLeastS) => {
    await waitFor(() => storedHistory().length === before + 1 && hidden().length === 0, label, 30000);
    const [item] = storedHistory();
    const file = path.join(recordingsDir, path.basename(item.mediaPath));
    const [samples] = decode(file, 1);
    assert.ok(toneSeconds(samples, 440) >= atLeastS, `${label}: ${toneSeconds(samples, 440)} s of the tone`);
  };
  await chooseDevice('ToneA');
  await chooseSetting('channelCount', { value: 1 });
  playSine('a', 440);

  await recordSeconds(1.5);
  const appPid = appProcessId(env);
  let before = storedHistory().length;
  process.kill(webProcessId(appPid), 'SIGKILL');
  // The native side still records: all of it is kept.
  await checkKept(before, 'kept after the page was killed', 1.4);

  await env.quit(app);
  app = await env.launch();
  await openRecorderPage();
  await recordSeconds(3);
  before = storedHistory().length;
  process.kill(appProcessId(env), 'SIGKILL');
  await env.quit(app);
  app = await env.launch();
  // The file is written a second at a time: at most the last second is lost.
  await checkKept(before, 'kept after the application was killed', 1.8);
  await openRecorderPage();
  stopSine('a');
});
