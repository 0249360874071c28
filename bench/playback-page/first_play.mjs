// Click to sound for first plays, cached plays, long files and rapid fire,
// beside `paplay` of a file to the same sink as the native anchor, with the
// memory of the application's process tree (idle_memory.mjs sets its idle
// memory against a minimal WebKitGTK window). Real application, real WebKit,
// private Xvfb and PulseAudio; a second X client clicks a button placed over
// the page that plays a slot, and the onset of the tone in the null sink's
// recording ends a measurement.
// Usage: node bench/playback-page/first_play.mjs [trials=20]
// (build the app first; PELLOW_BINARY names the binary)
import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';
import { copyFileSync, mkdirSync, rmSync, statSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { startEnvironment, mainWindowId, windowGeometry, delay, appBinary } from '../../tests/e2e/lib/app.mjs';
import * as rig from './audioRig.mjs';
import { inPage, summarise } from './benchPage.mjs';
import { findProcess, treeMemory } from './process_memory.mjs';

const trials = Number(process.argv[2]) || 20;
const here = path.dirname(fileURLToPath(import.meta.url));
const BUTTON = { x: 60, y: 40 };
const SILENCE_MS = 600;
const ONSET_RMS = 0.02;

const dir = rig.makeTempDir('pellow-first-play-');
const made = {
  a: rig.makeTone(path.join(dir, 'a.wav'), { frequency: 600, seconds: 0.5, amplitude: 0.3 }),
  b: rig.makeTone(path.join(dir, 'b.wav'), { frequency: 800, seconds: 0.5, amplitude: 0.3 }),
  mp3_40k: rig.makeTone(path.join(dir, 'small.mp3'), { frequency: 1000, seconds: 2.5, amplitude: 0.3 }),
  wav_300k: rig.makeTone(path.join(dir, 'mid.wav'), { frequency: 1000, seconds: 3.4, amplitude: 0.3 }),
  mp3_5m: rig.makeTone(path.join(dir, 'big.mp3'), { frequency: 1000, seconds: 330, amplitude: 0.3 }),
  wav_50m: rig.makeTone(path.join(dir, 'huge.wav'), { frequency: 1000, seconds: 567, amplitude: 0.3 }),
};
const rapid = Array.from({ length: 10 }, (_, i) => rig.makeTone(path.join(dir, `rapid${i}.wav`), { frequency: 400 + 100 * i, seconds: 0.6, amplitude: 0.3 }));

// PELLOW_BENCH_SOUND_SERVER=pipewire runs PipeWire's PulseAudio service, the
// server most desktops have now, instead of PulseAudio.
const pipeWire = process.env.PELLOW_BENCH_SOUND_SERVER === 'pipewire';
const pulse = pipeWire ? await rig.startPipeWirePulse() : await rig.startPulse();
// By default long local files stream; PELLOW_STREAM_LOCAL_FILES=0 (passed on to the application) measures the bridge road alone.
const env = await startEnvironment({ env: pulse.env });
let sender;
let recorder;
let stress;
try {
  const app = await env.launch();
  // Inside the media folder, where the application may read and serve them.
  const media = path.join(env.configDir, 'media', 'sounds');
  mkdirSync(media, { recursive: true });
  let copies = 0;
  const place = (file) => {
    copies += 1;
    const target = path.join(media, `${copies}-${path.basename(file)}`);
    copyFileSync(file, target);
    return target;
  };
  const fresh = (file, n) => Array.from({ length: n }, () => place(file));

  await inPage(app, `
    const [engine, { soundsByCategory }] = await Promise.all([import('./js/playback/soundEngine.js'), import('./js/store/library.js')]);
    const slots = [];
    window.__bench = { slots, target: null, queue: [], engine, current: null };
    // Page-side times of the last click: its dispatch, the play() call and
    // the sound element's "playing", on the page's clock.
    const media = await import('./js/playback/mediaElements.js');
    const pool = await import('./js/playback/soundElementPool.js').catch(() => null);
    const watch = (element) => element.addEventListener('playing', () => {
      const now = window.__bench.current;
      if (now && now.playing === undefined) now.playing = performance.now();
    });
    if (pool) pool.forEachSoundElement(watch);
    else watch(media.soundAudio);
    const play = HTMLMediaElement.prototype.play;
    HTMLMediaElement.prototype.play = function (...rest) {
      const now = window.__bench.current;
      if (now && now.play === undefined) now.play = performance.now();
      return play.apply(this, rest);
    };
    // The bench's slots join the library, where the players find them.
    soundsByCategory.bench = slots;
    const button = document.createElement('button');
    button.id = 'bench-play';
    button.textContent = 'play';
    button.style.cssText = 'position:fixed;left:0;top:0;width:120px;height:80px;z-index:2147483647';
    button.addEventListener('click', (event) => {
      const b = window.__bench;
      b.current = { input: event.timeStamp, click: performance.now() };
      engine.playSoundEntity(b.queue.length ? b.queue.shift() : b.target);
    });
    document.body.appendChild(button);
    return true;`);
  const appPid = findProcess(appBinary, env.display);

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
  // Presses in quick succession alternate between two points of the button,
  // so that none of them counts as a double click.
  let side = 0;
  const click = () => {
    side = 1 - side;
    return send(`click ${geometry.x + BUTTON.x + (side ? -40 : 40)} ${geometry.y + BUTTON.y}`);
  };

  let slotCount = 0;
  const slotOf = (filePath) => ({ index: 70000 + (slotCount += 1), name: 'bench', range: false, filePath });
  async function arm(filePath) {
    await inPage(app, `
      const b = window.__bench;
      b.engine.stopCurrentSound();
      b.slots.length = 0;
      b.slots.push(args[0]);
      b.target = args[0];
      return true;`, slotOf(filePath));
    await delay(SILENCE_MS);
  }

  await delay(4000);
  const idle = treeMemory(appPid);

  recorder = rig.startRecording(pulse);
  await recorder.started;
  const marks = [];
  async function trial(row, filePath, waitMs = 1000) {
    await arm(filePath);
    const mark = { row, sent: await click(), waitMs };
    marks.push(mark);
    await delay(waitMs);
    mark.page = await inPage(app, 'return window.__bench.current;');
  }
  async function anchor(row, filePath) {
    await delay(SILENCE_MS);
    const sent = Date.now();
    const player = spawn('paplay', ['--device=out_a', filePath], { env: pulse.processEnv, stdio: 'ignore' });
    marks.push({ row, sent, waitMs: 1000 });
    await delay(1000);
    player.kill('SIGTERM');
  }

  // The cached row's two files are played first, so every trial of it plays
  // a file played before.
  const a = place(made.a);
  const b = place(made.b);
  for (const file of [a, b, a, b]) await trial('warm-up', file);
  for (let i = 0; i < trials; i += 1) await anchor('paplay, 300 KB WAV', made.wav_300k);
  for (let i = 0; i < trials; i += 1) await trial('cached effect after another', i % 2 ? a : b);
  for (const file of fresh(made.mp3_40k, trials)) await trial('first play, 40 KB MP3', file);
  for (const file of fresh(made.wav_300k, trials)) await trial('first play, 300 KB WAV', file);
  for (const file of fresh(made.mp3_5m, trials)) await trial('first play, 5 MB MP3', file, 1500);

  // Long files: start, the memory while they play and once they stopped,
  // against the memory just before them (the short sounds the rows above
  // played are kept by then, within their bound).
  await delay(3000);
  const beforeLong = treeMemory(appPid);
  let peak = beforeLong;
  for (const file of fresh(made.wav_50m, 3)) {
    await arm(file);
    marks.push({ row: 'first play, 50 MB WAV', sent: await click(), waitMs: 2500 });
    for (let t = 0; t < 12; t += 1) {
      await delay(250);
      const now = treeMemory(appPid);
      if (now.pss > peak.pss) peak = now;
    }
  }
  await inPage(app, 'window.__bench.engine.stopCurrentSound(); return true;');
  await delay(3000);
  const afterLong = treeMemory(appPid);

  // Rapid fire: ten presses a second, each on another sound.
  const pressRows = [];
  for (const round of ['first plays', 'played before']) {
    const files = round === 'first plays' ? rapid.map(place) : pressRows[0].files;
    await arm(files[0]);
    await inPage(app, 'window.__bench.queue = args[0]; return true;', [...files, ...files, ...files].map(slotOf));
    const presses = [];
    const began = Date.now();
    for (let k = 0; k < 30; k += 1) {
      await delay(Math.max(0, began + k * 100 - Date.now()));
      presses.push({ sent: await click(), frequency: 400 + 100 * (k % 10) });
    }
    await delay(1000);
    pressRows.push({ round, files, presses });
  }

  // Every core busy.
  stress = spawn('stress-ng', ['--cpu', String(os.availableParallelism()), '--timeout', '600s'], { stdio: 'ignore' });
  await delay(1500);
  for (const file of fresh(made.wav_300k, trials)) await trial('busy cores: first play, 300 KB WAV', file);
  stress.kill('SIGTERM');
  stress = null;
  await inPage(app, 'window.__bench.engine.stopCurrentSound(); return true;');
  const recording = await recorder.stop();
  recorder = null;

  const results = new Map();
  const pageTimes = new Map();
  const failures = [];
  let starts = 0;
  for (const { row, sent, waitMs, page } of marks) {
    if (row === 'warm-up') continue;
    const from = rig.secondsAt(recording, sent);
    const onset = rig.firstSoundAt(recording, ONSET_RMS, from);
    if (!row.startsWith('paplay')) starts += 1;
    if (onset === null || onset - from > waitMs / 1000) {
      failures.push(row);
      continue;
    }
    if (!results.has(row)) results.set(row, []);
    results.get(row).push(rig.wallMsAt(recording, onset) - sent);
    if (page?.playing !== undefined) {
      if (!pageTimes.has(row)) pageTimes.set(row, { play: [], playing: [] });
      pageTimes.get(row).play.push(page.play - page.input);
      pageTimes.get(row).playing.push(page.playing - page.input);
    }
  }

  // A press is heard when its own tone sounds before the next press's tone
  // takes over (its window ends 150 ms after the next press went down).
  const heard = pressRows.map(({ round, presses }) => {
    let count = 0;
    presses.forEach((press, k) => {
      const from = rig.secondsAt(recording, press.sent);
      const to = k + 1 < presses.length ? rig.secondsAt(recording, presses[k + 1].sent) + 0.15 : from + 0.6;
      const part = { ...recording, samples: recording.samples.subarray(Math.floor(from * rig.RECORD_RATE), Math.floor(to * rig.RECORD_RATE)) };
      const windows = rig.analyse(part, { windowMs: 20, frequencies: [press.frequency] });
      if (windows.some((w) => w.tones[press.frequency] > 0.05)) count += 1;
    });
    return { round, count, of: presses.length };
  });

  const fmt = (v) => `${v.toFixed(0).padStart(5)} ms`;
  const mb = (m) => `RSS ${m.rss.toFixed(0)} / PSS ${m.pss.toFixed(0)} MB`;
  console.log(`Click -> sound at the output (${pipeWire ? 'PipeWire' : 'PulseAudio'} null sink, recorded from its monitor), ${trials} trials a row; onset: RMS above ${ONSET_RMS}`);
  console.log(`files: 40 KB MP3 ${statSync(made.mp3_40k).size} B, 300 KB WAV ${statSync(made.wav_300k).size} B, 5 MB MP3 ${statSync(made.mp3_5m).size} B, 50 MB WAV ${statSync(made.wav_50m).size} B`);
  for (const [row, samples] of results) {
    const s = summarise(samples);
    console.log(`${row.padEnd(40)} median ${fmt(s.median)}   p90 ${fmt(s.p90)}   min ${fmt(s.min)}   max ${fmt(s.max)}   n ${s.n}`);
  }
  for (const [row, times] of pageTimes) {
    const play = summarise(times.play);
    const playing = summarise(times.playing);
    console.log(`  page, ${row.padEnd(34)} input -> play() ${fmt(play.median)} (p90 ${fmt(play.p90)})   input -> "playing" ${fmt(playing.median)} (p90 ${fmt(playing.p90)})`);
  }
  console.log(`failed starts: ${failures.length} of ${starts}${failures.length ? ` (${failures.join(', ')})` : ''}`);
  for (const h of heard) console.log(`rapid fire, 10 presses/s, ${h.round}: ${h.count} of ${h.of} heard`);
  console.log(`memory, application tree: idle ${mb(idle)}; before the 50 MB WAVs ${mb(beforeLong)}; while they play, peak ${mb(peak)}; 3 s after ${mb(afterLong)}`);
} finally {
  if (recorder) await recorder.stop().catch(() => {});
  stress?.kill('SIGTERM');
  sender?.stdin.end();
  if (sender && sender.exitCode === null) sender.kill('SIGTERM');
  await env.stop();
  await pulse.stop();
  rmSync(dir, { recursive: true, force: true });
}
