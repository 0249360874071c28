// The first sounds after the application starts, beside `paplay` of the same
// file to the same sink in the same run: the first press 3 s after each
// fresh start (a new web process, nothing played yet) for three file sizes,
// a later press of another file not played yet in that first minute, ten
// presses a second from the first press after a start (on a quiet machine
// and with stress-ng on every core), and how far a cut at 250 % runs past
// its end with every core busy: of a short sound, and of a long one whose
// gain stage its play builds.
// Real application, real WebKit, private Xvfb and PulseAudio; presses are
// made by the page's own call (the time taken just before it), the sound
// found in the null sink's recording.
// Usage: node bench/playback-page/first_sound_after_start.mjs [starts=8] [rapidRuns=5]
// (build the app first; PELLOW_BINARY names the binary)
import { spawn } from 'node:child_process';
import os from 'node:os';
import path from 'node:path';
import { rmSync, statSync } from 'node:fs';
import { startEnvironment, invoke, delay } from '../../tests/e2e/lib/app.mjs';
import { dominant, secondsOf } from '../../tests/e2e/lib/toneSequence.mjs';
import * as rig from './audioRig.mjs';
import { inPage, summarise } from './benchPage.mjs';

const starts = Number(process.argv[2]) || 8;
const rapidRuns = Number(process.argv[3]) || 5;
const ONSET_RMS = 0.02;
const STEPS = [440, 660, 880, 1100];

const dir = rig.makeTempDir('pellow-first-sound-');
const made = {
  '40 KB MP3': rig.makeTone(path.join(dir, 'small.mp3'), { frequency: 1000, seconds: 2.5, amplitude: 0.3 }),
  '300 KB WAV': rig.makeTone(path.join(dir, 'mid.wav'), { frequency: 1000, seconds: 3.4, amplitude: 0.3 }),
  '5 MB MP3': rig.makeTone(path.join(dir, 'big.mp3'), { frequency: 1000, seconds: 330, amplitude: 0.3 }),
};
const later = rig.makeTone(path.join(dir, 'later.wav'), { frequency: 1000, seconds: 1, amplitude: 0.3 });
const rapid = Array.from({ length: 10 }, (_, i) => rig.makeTone(path.join(dir, `rapid${i}.wav`), { frequency: 400 + 100 * i, seconds: 0.6, amplitude: 0.3 }));
const stepSegments = STEPS.map((frequency) => ({ frequency, seconds: 1, amplitude: 0.3 }));
const steps = rig.makeSegmentsWav(path.join(dir, 'steps.wav'), stepSegments);
// Too long to keep decoded: above 100 % it plays behind a gain stage.
const stepsLong = rig.convert(rig.makeSegmentsWav(path.join(dir, 'steps-long.wav'), [...stepSegments, { frequency: 1000, seconds: 30, amplitude: 0 }]), path.join(dir, 'steps-long.ogg'));

const pulse = await rig.startPulse();
const env = await startEnvironment({ env: pulse.env });
// On a shared, busy machine a page script can take longer than WebDriver's
// default half minute.
async function launch() {
  const session = await env.launch();
  await session.manage().setTimeouts({ script: 120000 });
  return session;
}
let app = await launch();
let stress = null;
const loads = [];
const noteLoad = () => loads.push(os.loadavg()[0]);

async function save(file) {
  const answer = await invoke(app, 'save_media_asset', { request: { kind: 'sound', filename: path.basename(file), bytes: rig.fileBytes(file) } });
  if (!answer.ok) throw new Error(answer.error);
  return answer.value;
}

// The files become the first slots of the shown category, saved, and the
// application starts again with them.
let nextIndex = 96000;
async function startWithBoard(fileList) {
  const slots = [];
  for (const file of fileList) {
    const { filePath, mediaPath } = await save(file);
    slots.push({ index: (nextIndex += 1), name: `bench${nextIndex}`, range: false, filePath, mediaPath });
  }
  await inPage(app, `
    const [lib, shell, saving] = await Promise.all([import('./js/store/library.js'), import('./js/shell/state.js'), import('./js/store/storeSaving.js')]);
    const list = lib.soundsByCategory[shell.state.category];
    args[0].forEach((slot, k) => { list[k] = { ...list[k], ...slot }; });
    await saving.saveAppStoreNow();
    return true;`, slots);
  await env.quit(app);
  app = await launch();
  return slots.map((slot) => slot.index);
}

// Presses the shown slots one every gapMs; answers the times just before.
function press(indexes, gapMs = 0, extra = '{}') {
  return inPage(app, `
    const [lib, shell, engine] = await Promise.all([import('./js/store/library.js'), import('./js/shell/state.js'), import('./js/playback/soundEngine.js')]);
    const slot = (index) => ({ ...lib.soundsByCategory[shell.state.category].find((s) => s && s.index === index), ...${extra} });
    const times = [];
    for (const index of args[0]) {
      times.push(Date.now());
      engine.playSoundEntity(slot(index));
      if (${gapMs}) await new Promise((r) => setTimeout(r, ${gapMs}));
    }
    return times;`, indexes);
}

const stop = () => inPage(app, "const e = await import('./js/playback/soundEngine.js'); e.stopCurrentSound(); return true;");

async function paplay(file) {
  const sent = Date.now();
  const player = spawn('paplay', ['--device=out_a', file], { env: pulse.processEnv, stdio: 'ignore' });
  await delay(1000);
  player.kill('SIGTERM');
  return sent;
}

const recorder = rig.startRecording(pulse);
await recorder.started;
const marks = [];
const rapidRounds = [];
const overruns = [];
try {
  for (let i = 0; i < starts; i += 1) {
    for (const [row, file] of Object.entries(made)) {
      const [first, second] = await startWithBoard([file, later]);
      await delay(3000);
      noteLoad();
      marks.push({ row: `first sound after start, ${row}`, sent: (await press([first]))[0] });
      await delay(1500);
      await stop();
      await delay(600);
      marks.push({ row: 'later press of a file not played yet, first minute', sent: (await press([second]))[0] });
      await delay(1200);
      await stop();
      await delay(600);
      marks.push({ row: `paplay, ${row}`, sent: await paplay(file) });
      await delay(600);
    }
  }

  for (const busy of [false, true]) {
    for (let run = 0; run < rapidRuns; run += 1) {
      if (busy && !stress) stress = spawn('stress-ng', ['--cpu', String(os.availableParallelism()), '--timeout', '1200s'], { stdio: 'ignore' });
      const indexes = await startWithBoard(rapid);
      await delay(3000);
      noteLoad();
      const order = Array.from({ length: 30 }, (_, k) => k % 10);
      const times = await press(order.map((k) => indexes[k]), 100);
      await delay(1000);
      await stop();
      rapidRounds.push({ busy, times, frequencies: order.map((k) => 400 + 100 * k) });
    }
  }

  // Still with every core busy: a cut at 250 % right after a start, of a
  // short sound (decoded) and of a long one (its play builds the stage).
  for (const [road, file] of [['short sound, decoded', steps], ['over 30 s, gain stage built by its play', stepsLong]]) {
    for (let run = 0; run < rapidRuns; run += 1) {
      const [index] = await startWithBoard([file]);
      await delay(1500);
      noteLoad();
      const sent = (await press([index], 0, "{ range: [1, 2], mystyle_vol_use: true, mystyle_vol: '250' }"))[0];
      await delay(2500);
      await stop();
      overruns.push({ road, sent });
    }
  }
} finally {
  stress?.kill('SIGTERM');
}
const recording = await recorder.stop();

const results = new Map();
let failures = 0;
for (const { row, sent } of marks) {
  const from = rig.secondsAt(recording, sent);
  const onset = rig.firstSoundAt(recording, ONSET_RMS, from);
  if (onset === null || onset - from > 1.5) {
    failures += 1;
    continue;
  }
  if (!results.has(row)) results.set(row, []);
  results.get(row).push(rig.wallMsAt(recording, onset) - sent);
}
const fmt = (v) => `${v.toFixed(0).padStart(5)} ms`;
console.log(`First sounds after a start (PulseAudio null sink, recorded from its monitor), ${starts} fresh starts a size; onset: RMS above ${ONSET_RMS}`);
console.log(`files: ${Object.entries(made).map(([row, file]) => `${row} ${statSync(file).size} B`).join(', ')}`);
for (const [row, samples] of [...results].sort(([a], [b]) => a.localeCompare(b))) {
  const s = summarise(samples);
  console.log(`${row.padEnd(52)} median ${fmt(s.median)}   p90 ${fmt(s.p90)}   min ${fmt(s.min)}   max ${fmt(s.max)}   n ${s.n}`);
}
console.log(`not heard within 1.5 s: ${failures} of ${marks.length}`);

for (const busy of [false, true]) {
  const counts = rapidRounds.filter((r) => r.busy === busy).map(({ times, frequencies }) => {
    const windows = rig.analyse(recording, { windowMs: 20, frequencies: [...new Set(frequencies)] });
    return frequencies.filter((frequency, k) => {
      const from = rig.secondsAt(recording, times[k]);
      const to = k + 1 < times.length ? rig.secondsAt(recording, times[k + 1]) + 0.15 : from + 0.6;
      return windows.slice(Math.floor(from / 0.02), Math.ceil(to / 0.02)).some((w) => w.tones[frequency] > 0.05);
    }).length;
  });
  console.log(`rapid fire from the first press after a start, 30 presses at 10 a second, ${busy ? 'stress-ng on every core' : 'no stress-ng'}: heard ${counts.join(', ')} of 30`);
}

const runOn = overruns.map(({ road, sent }) => {
  const from = rig.secondsAt(recording, sent);
  const part = { ...recording, samples: recording.samples.subarray(Math.floor(from * rig.RECORD_RATE), Math.floor((from + 2.5) * rig.RECORD_RATE)) };
  const sequence = dominant(part, STEPS, 0.02, 0.01);
  return { road, cut: secondsOf(sequence, 660, 0.01), after: secondsOf(sequence, 880, 0.01), before: secondsOf(sequence, 440, 0.01) };
});
for (const road of new Set(runOn.map((r) => r.road))) {
  const runs = runOn.filter((r) => r.road === road);
  const over = summarise(runs.map((r) => r.after * 1000));
  console.log(`cut [1, 2] at 250 % (${road}), stress-ng on every core: past the cut end median ${fmt(over.median)} p90 ${fmt(over.p90)} max ${fmt(over.max)}; the cut heard ${runs.map((r) => r.cut.toFixed(2)).join(', ')} s; before it ${runs.map((r) => r.before.toFixed(2)).join(', ')} s`);
}
const loadSummary = summarise(loads);
console.log(`1-minute load average at the measurements (8 cores, machine shared): median ${loadSummary.median.toFixed(1)}, min ${loadSummary.min.toFixed(1)}, max ${loadSummary.max.toFixed(1)}`);
await env.stop();
await pulse.stop();
rmSync(dir, { recursive: true, force: true });
