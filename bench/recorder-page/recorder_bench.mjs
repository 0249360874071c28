// Recorder figures in real WebKit with a PulseAudio virtual source:
// - CPU of the web process and of the native process, as % of one core,
//   on the recorder page while idle and while recording (48 kHz stereo), and
//   while recording with another page shown;
// - the delay from a tone starting in the source to the level bars moving
//   (median of 5), measured against the same wall clock on both sides.
import { execFileSync } from 'node:child_process';
import { readFileSync, readdirSync } from 'node:fs';
import { setTimeout as delay } from 'node:timers/promises';
import { startEnvironment } from '../../tests/e2e/lib/app.mjs';
import * as rig from '../playback-page/audioRig.mjs';

const seconds = Number(process.argv[2] || 10);
const TONE_TRIALS = 5;
const CLOCK_TICKS = 100; // USER_HZ on Linux
const SETTLE_MS = 15000;

const pulse = await rig.startPulse();
const pactl = (...args) => execFileSync('pactl', args, { env: pulse.processEnv }).toString().trim();
pactl('load-module', 'module-null-sink', 'sink_name=feed_bench');
pactl('load-module', 'module-virtual-source', 'source_name=mic_bench', 'master=feed_bench.monitor');
pactl('set-default-source', 'mic_bench');
const env = await startEnvironment({ env: pulse.env });

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// This environment's own processes: those whose HOME is its home folder.
function ownProcesses() {
  const found = {};
  for (const pid of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      const environ = readFileSync(`/proc/${pid}/environ`, 'utf8').split('\0');
      if (!environ.includes(`HOME=${env.home}`)) continue;
      const comm = readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
      if (comm === 'pellow-desk') found.native = pid;
      if (comm.startsWith('WebKitWebProces')) found.web = pid;
    } catch {
      // gone or not readable
    }
  }
  return found;
}

function cpuTicks(pid) {
  const fields = readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
  return Number(fields[11]) + Number(fields[12]);
}

async function cpuPercent(pids, spanS) {
  const before = Object.fromEntries(Object.entries(pids).map(([k, pid]) => [k, cpuTicks(pid)]));
  const t0 = process.hrtime.bigint();
  await delay(spanS * 1000);
  const elapsed = Number(process.hrtime.bigint() - t0) / 1e9;
  return Object.fromEntries(Object.entries(pids).map(([k, pid]) => [k, ((cpuTicks(pid) - before[k]) / CLOCK_TICKS / elapsed) * 100]));
}

try {
  const app = await env.launch();
  await app.executeAsyncScript(`
    const done = arguments[0];
    (async () => {
      const [recorder, routing] = await Promise.all([import('./js/recorder/index.js'), import('./js/shell/routing.js')]);
      window.__rec = recorder;
      routing.setRoute('my-recorder');
      Object.assign(recorder.recorderState.settings, { sampleRate: 48000, channelCount: 2, bitrate: 128000 });
      done(true);
    })().catch((error) => done(String(error)));`);
  // The start-up's own work (manifest, library, first drawings) settles first.
  await delay(SETTLE_MS);
  const pids = ownProcesses();
  if (!pids.web || !pids.native) throw new Error(`processes not found: ${JSON.stringify(pids)}`);
  const idle = await cpuPercent(pids, seconds);

  pactl('load-module', 'module-sine', 'sink=feed_bench', 'frequency=440');
  await app.executeScript(`document.querySelector('#recorder-wrap [data-recorder-action="main"]').click(); return true;`);
  await app.executeAsyncScript(`
    const done = arguments[0];
    const wait = () => (window.__rec.recorderState.timeMs > 500 ? done(true) : setTimeout(wait, 50));
    wait();`);
  const recording = await cpuPercent(pids, seconds);
  // The same recording while the sound board is shown: the capture and
  // encoding alone, without drawing the recorder page and its spinning disc.
  const route = (name) => app.executeAsyncScript(`
    const [name, done] = arguments;
    import('./js/shell/routing.js').then((routing) => { routing.setRoute(name); done(true); });`, name);
  await route('my-sounds');
  await delay(1000);
  const recordingElsewhere = await cpuPercent(pids, seconds);
  await route('my-recorder');
  pactl('unload-module', 'module-sine');

  const delays = [];
  for (let trial = 0; trial < TONE_TRIALS; trial += 1) {
    // Wait for the bars to rest, then arm a watcher in the page.
    await app.executeAsyncScript(`
      const done = arguments[0];
      const inner = () => window.__rec.recorderState.waveform.slice(1, 19);
      const rest = () => (inner().every((bar) => bar <= 6) ? done(true) : setTimeout(rest, 20));
      rest();`);
    await app.executeScript(`
      window.__barsMoved = 0;
      const watch = () => {
        if (window.__rec.recorderState.waveform.slice(1, 19).some((bar) => bar > 6)) window.__barsMoved = Date.now();
        else setTimeout(watch, 2);
      };
      watch();
      return true;`);
    await delay(300);
    const toneAt = Date.now();
    const module = pactl('load-module', 'module-sine', 'sink=feed_bench', 'frequency=660');
    let movedAt = 0;
    for (let i = 0; i < 100 && !movedAt; i += 1) {
      await delay(20);
      movedAt = await app.executeScript('return window.__barsMoved;');
    }
    pactl('unload-module', module);
    if (movedAt) delays.push(movedAt - toneAt);
  }
  await app.executeScript(`window.__rec.finishRecorderSession(false); return true;`);

  const fmt = (value) => `${value.toFixed(1)} %`;
  console.log(`recorder page, idle:           web process ${fmt(idle.web)}, native process ${fmt(idle.native)} of one core (${seconds} s)`);
  console.log(`recording 48 kHz stereo:        web process ${fmt(recording.web)}, native process ${fmt(recording.native)} of one core (${seconds} s)`);
  console.log(`  the same, board page shown:   web process ${fmt(recordingElsewhere.web)}, native process ${fmt(recordingElsewhere.native)} of one core (${seconds} s)`);
  console.log(`tone start -> level bars move:  median ${median(delays)} ms of ${delays.length} (${delays.join(', ')} ms; bars update every 160 ms)`);
  console.log(`machine load average: ${readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ')} on ${execFileSync('nproc').toString().trim()} cores`);
} finally {
  await env.stop();
  await pulse.stop();
}
