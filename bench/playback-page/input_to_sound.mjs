// Time from a real click or key press to the sound at the audio output, in
// the real application in real WebKit under a private Xvfb, with PulseAudio
// playing into a null sink whose monitor is recorded.
// A second X client clicks (a button placed over the page that plays a slot,
// as a sound button does) or presses a local hotkey bound to the slot, and
// notes the wall time just before the button or key goes down; the onset of
// the tone in the recording, mapped to the wall clock, ends the measurement.
// Rows: a sound whose file was read before (cached), played again or after
// another sound (the one media element then loads it anew), the first play
// of a 5 MB MP3 (read through the native command and loaded), and a cached
// sound once the gain stage carries the player (after a play above 100 %).
// Usage: node bench/playback-page/input_to_sound.mjs [trials=10]
// (build the app first; PELLOW_BINARY names the binary)
import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';
import { copyFileSync, mkdirSync, statSync, rmSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { startEnvironment, mainWindowId, windowGeometry, delay } from '../../tests/e2e/lib/app.mjs';
import * as rig from './audioRig.mjs';
import { inPage, summarise } from './benchPage.mjs';

const trials = Number(process.argv[2]) || 10;
const here = path.dirname(fileURLToPath(import.meta.url));
const HOTKEY = { page: 'Ctrl+Alt+J', keysyms: 'Control_L+Alt_L+j' };
const BUTTON = { x: 60, y: 40 };
const SILENCE_MS = 700;
const ONSET_RMS = 0.02;

const dir = rig.makeTempDir('pellow-latency-');
let shortTone = rig.makeTone(path.join(dir, 'short.wav'), { frequency: 1000, seconds: 0.5, amplitude: 0.3 });
let otherTones = [600, 800].map((frequency) => rig.makeTone(path.join(dir, `other${frequency}.wav`), { frequency, seconds: 0.5, amplitude: 0.3 }));
// About 5 MB at 128 kbit/s; one file per first play, since a file is read once per run.
let bigMp3s = Array.from({ length: 2 * trials }, (_, i) => {
  const file = path.join(dir, `big${i}.mp3`);
  if (i === 0) return rig.makeTone(file, { frequency: 1000, seconds: 330, amplitude: 0.3 });
  return file;
});
for (let i = 1; i < bigMp3s.length; i += 1) {
  // The same bytes under another name: the page caches by path.
  await import('node:fs/promises').then((fs) => fs.copyFile(bigMp3s[0], bigMp3s[i]));
}

const pulse = await rig.startPulse();
// By default long local files stream; PELLOW_STREAM_LOCAL_FILES=0 (passed on to the application) measures the bridge road alone.
const env = await startEnvironment({ env: pulse.env });
let sender;
let recorder;
try {
  const app = await env.launch();
  // Inside the media folder, where the application may read and stream them.
  const media = path.join(env.configDir, 'media', 'sounds');
  mkdirSync(media, { recursive: true });
  const place = (file) => {
    const target = path.join(media, path.basename(file));
    copyFileSync(file, target);
    return target;
  };
  shortTone = place(shortTone);
  otherTones = otherTones.map(place);
  bigMp3s = bigMp3s.map(place);
  await inPage(app, `
    const [engine, { state }, hotkeys, { soundsByCategory }] = await Promise.all([
      import('./js/playback/soundEngine.js'), import('./js/shell/state.js'), import('./js/hotkeys/index.js'), import('./js/store/library.js')]);
    const slots = [];
    window.__bench = { slots, target: null, engine };
    // The bench's slots join the library, where the players and the hotkeys find them.
    soundsByCategory.bench = slots;
    state.shortcutType = 'part';
    window.__bench.hotkey = hotkeys.normalizeShortcutText(args[0]);
    const button = document.createElement('button');
    button.id = 'bench-play';
    button.textContent = 'play';
    button.style.cssText = 'position:fixed;left:0;top:0;width:120px;height:80px;z-index:2147483647';
    button.addEventListener('click', () => { engine.playSoundEntity(window.__bench.target); });
    document.body.appendChild(button);
    return true;`, HOTKEY.page);

  const windowId = mainWindowId(env);
  env.x11('xdotool', ['windowactivate', '--sync', windowId]);
  const geometry = windowGeometry(env, windowId);
  const xenv = { ...process.env, DISPLAY: env.display };
  sender = spawn('python3', [path.join(here, 'xtest_input.py')], { env: xenv, stdio: ['pipe', 'pipe', 'inherit'] });
  const sentTimes = createInterface({ input: sender.stdout })[Symbol.asyncIterator]();
  async function send(command) {
    sender.stdin.write(`${command}\n`);
    return Number(BigInt((await sentTimes.next()).value)) / 1e6;
  }

  // Only the bound slot answers the hotkey; the button plays the target.
  async function arm(filePath, fields = {}) {
    await inPage(app, `
      const b = window.__bench;
      b.engine.stopCurrentSound();
      const slot = { index: 70000 + b.slots.length, name: 'bench', range: false, filePath: args[0], part_shortcut: b.hotkey, ...args[1] };
      b.slots.length = 0;
      b.slots.push(slot);
      b.target = slot;
      return true;`, filePath, fields);
    await delay(SILENCE_MS);
  }

  recorder = rig.startRecording(pulse);
  await recorder.started;
  const marks = [];
  async function trial(row, filePath, how, fields, waitMs = 1200) {
    await arm(filePath, fields);
    const sent = how === 'click'
      ? await send(`click ${geometry.x + BUTTON.x} ${geometry.y + BUTTON.y}`)
      : await send(`key ${HOTKEY.keysyms}`);
    marks.push({ row, sent, waitMs });
    await delay(waitMs);
  }

  const rows = [
    ['click, cached sound played again', 'click', () => shortTone, 1200],
    ['key, cached sound played again', 'key', () => shortTone, 1200],
    ['click, cached sound after another', 'click', (i) => otherTones[i % 2], 1200],
    ['key, cached sound after another', 'key', (i) => otherTones[i % 2], 1200],
    ['click, first play of 5 MB MP3', 'click', (i) => bigMp3s[i], 5000],
    ['key, first play of 5 MB MP3', 'key', (i) => bigMp3s[trials + i], 5000],
  ];
  for (const file of [...otherTones, shortTone]) await trial('warm-up', file, 'click');
  for (const [row, how, file, waitMs] of rows) for (let i = 0; i < trials; i += 1) await trial(row, file(i), how, undefined, waitMs);
  const loud = { mystyle_vol_use: true, mystyle_vol: '250' };
  await trial('warm-up', shortTone, 'click', loud);
  for (const how of ['click', 'key']) {
    for (let i = 0; i < trials; i += 1) await trial(`${how}, cached sound, gain stage`, shortTone, how, loud);
  }
  await inPage(app, 'window.__bench.engine.stopCurrentSound(); return true;');
  const recording = await recorder.stop();
  recorder = null;

  const results = new Map();
  for (const { row, sent, waitMs } of marks) {
    if (row === 'warm-up') continue;
    const from = rig.secondsAt(recording, sent);
    const onset = rig.firstSoundAt(recording, ONSET_RMS, from);
    if (onset === null || onset - from > waitMs / 1000) throw new Error(`${row}: no sound after the input`);
    if (!results.has(row)) results.set(row, []);
    results.get(row).push(rig.wallMsAt(recording, onset) - sent);
  }
  const fmt = (v) => `${v.toFixed(0).padStart(4)} ms`;
  console.log(`Input -> sound at the output (PulseAudio null sink, recorded from its monitor), ${trials} trials a row`);
  console.log(`5 MB MP3: ${(statSync(bigMp3s[0]).size / 1e6).toFixed(1)} MB; onset: first 5 ms with RMS above ${ONSET_RMS}`);
  for (const [row, samples] of results) {
    const s = summarise(samples);
    console.log(`${row.padEnd(44)} median ${fmt(s.median)}   p90 ${fmt(s.p90)}   min ${fmt(s.min)}   max ${fmt(s.max)}`);
  }
} finally {
  if (recorder) await recorder.stop().catch(() => {});
  sender?.stdin.end();
  if (sender && sender.exitCode === null) sender.kill('SIGTERM');
  await env.stop();
  await pulse.stop();
  rmSync(dir, { recursive: true, force: true });
}
