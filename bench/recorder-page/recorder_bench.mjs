// Recorder figures in real WebKit with a real PulseAudio; the native side
// records through the sound server:
// - press to first recorded sample, microphone and system sound (median and
//   p90 of n presses): the page's wall clock at the click against the native
//   side's wall clock of the first sample recorded (the arrival of its first
//   piece less that piece's length);
// - the recorded length against the time the page showed, for 3 s, a pause,
//   and 2 s more: the count at the stop, the history's duration, the file's;
// - CPU of the web process and of the native process, as % of one core, on
//   the recorder page idle and recording (48 kHz stereo), and recording with
//   the sound board shown;
// - tone and level of a system-sound recording of a clip the page plays (the
//   left channel of the stereo file).
// The microphone is a virtual source on a null sink that a tone plays into
// with a buffer of 200 ms (so it delivers in real time as a device does).
import { execFileSync, spawn } from 'node:child_process';
import { readFileSync, readdirSync } from 'node:fs';
import path from 'node:path';
import { setTimeout as delay } from 'node:timers/promises';
import { startEnvironment } from '../../tests/e2e/lib/app.mjs';
import * as rig from '../playback-page/audioRig.mjs';

const seconds = Number(process.argv[2] || 10);
const PRESSES = Number(process.argv[3] || 12);
const CLOCK_TICKS = 100; // USER_HZ on Linux
const SETTLE_MS = 15000;
const DECODE_RATE = 48000;

const pulse = await rig.startPulse();
const pactl = (...args) => execFileSync('pactl', args, { env: pulse.processEnv }).toString().trim();
pactl('load-module', 'module-null-sink', 'sink_name=feed_bench');
pactl('load-module', 'module-virtual-source', 'source_name=mic_bench', 'master=feed_bench.monitor');
pactl('set-default-source', 'mic_bench');
const dir = rig.makeTempDir('pellow-recorder-bench-');
const micTone = rig.makeTone(path.join(dir, 'mic.wav'), { frequency: 440, seconds: 600, amplitude: 0.3 });
const players = [];
const play = (sink, file) => {
  const player = spawn('paplay', ['--latency-msec=200', '-d', sink, file], { env: pulse.processEnv, stdio: 'ignore' });
  players.push(player);
  return player;
};
const env = await startEnvironment({ env: pulse.env });

function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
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

// The left channel alone: a downmix to mono would add the two channels up.
function decodeLeft(file) {
  const raw = path.join(dir, 'decoded.f32');
  execFileSync('ffmpeg', ['-v', 'error', '-y', '-i', file, '-af', 'pan=mono|c0=c0', '-f', 'f32le', '-ar', String(DECODE_RATE), raw]);
  const bytes = readFileSync(raw);
  return new Float32Array(bytes.buffer, bytes.byteOffset, bytes.length / 4);
}

function fileSeconds(file) {
  return Number(execFileSync('ffprobe', ['-v', 'error', '-show_entries', 'format=duration', '-of', 'csv=p=0', file]).toString());
}

// The loudest frequency from 100 Hz to 4 kHz in 5 Hz steps, and the RMS, of
// the stretch where the clip plays.
function toneAndLevel(samples) {
  let from = 0;
  let to = samples.length;
  const loud = (i) => Math.abs(samples[i]) > 0.05;
  while (from < to && !loud(from)) from += 1;
  while (to > from && !loud(to - 1)) to -= 1;
  from += DECODE_RATE * 0.1;
  to -= DECODE_RATE * 0.1;
  let best = { frequency: 0, amplitude: 0 };
  for (let f = 100; f <= 4000; f += 5) {
    const amplitude = rig.toneAmplitude(samples, DECODE_RATE, f, from, to);
    if (amplitude > best.amplitude) best = { frequency: f, amplitude };
  }
  return { ...best, rms: rig.rms(samples, from, to), seconds: (to - from) / DECODE_RATE + 0.2 };
}

try {
  const app = await env.launch();
  await app.executeAsyncScript(`
    const done = arguments[0];
    (async () => {
      const [recorder, routing, bridge] = await Promise.all([import('./js/recorder/index.js'), import('./js/shell/routing.js'), import('./js/shell/bridge.js')]);
      window.__rec = recorder;
      window.__bridge = bridge;
      routing.setRoute('my-recorder');
      Object.assign(recorder.recorderState.settings, { sampleRate: 48000, channelCount: 2, bitrate: 128000 });
      done(true);
    })().catch((error) => done(String(error)));`);
  const view = () => app.executeScript(`const s = window.__rec.recorderState; return { status: s.status, timeMs: s.timeMs, error: s.error, history: s.history.map((i) => ({ duration: i.duration, filePath: i.filePath })) };`);
  const waitFor = async (check, label) => {
    for (let i = 0; i < 600; i += 1) {
      const v = await view();
      if (check(v)) return v;
      await delay(25);
    }
    throw new Error(`${label}: ${JSON.stringify(await view())}`);
  };
  const chooseSource = (mode) => app.executeScript(`document.querySelector('#recorder-wrap [data-recorder-source="${mode}"]').click(); return true;`);
  const press = () => app.executeScript(`const at = Date.now(); document.querySelector('#recorder-wrap [data-recorder-action="main"]').click(); return at;`);

  play('feed_bench', micTone);
  // Something plays on the default output all along, as on a streamer's desk.
  play('out_a', rig.makeTone(path.join(dir, 'desk.wav'), { frequency: 330, seconds: 600, amplitude: 0.1 }));
  await delay(SETTLE_MS);

  // Press to first recorded sample.
  const firstSample = {};
  for (const mode of ['mic', 'screen']) {
    await chooseSource(mode);
    const delays = [];
    for (let n = 0; n < PRESSES; n += 1) {
      const pressedAt = await press();
      await waitFor((v) => v.status === 'recording' && v.timeMs > 300, `recording ${mode}`);
      const status = await app.executeAsyncScript(`
        const done = arguments[0];
        window.__bridge.invokeNative('get_capture_recording_status').then(done, (e) => done({ error: String(e) }));`);
      delays.push(status.firstSampleAtMs - pressedAt);
      await app.executeScript('window.__rec.finishRecorderSession(false); return true;');
      await waitFor((v) => v.status === 'idle', 'stopped');
    }
    firstSample[mode] = delays;
  }
  await chooseSource('mic');

  // 3 s, a pause, 2 s more.
  const before = (await view()).history.length;
  await press();
  await waitFor((v) => v.timeMs >= 3000, 'three seconds');
  await app.executeScript('window.__rec.pauseRecorderSession(); return true;');
  const pausedMs = (await view()).timeMs;
  await delay(1500);
  await app.executeScript('window.__rec.resumeRecorderSession(); return true;');
  await waitFor((v) => v.timeMs >= pausedMs + 2000, 'two more seconds');
  // The count the page shows from the moment of the stop on (it freezes there).
  const shownAtStop = await app.executeScript('window.__rec.finishRecorderSession(true); return window.__rec.recorderState.timeMs;');
  const saved = await waitFor((v) => v.status === 'idle' && v.history.length === before + 1, 'saved');
  const take = saved.history[0];

  // CPU.
  const pids = ownProcesses();
  if (!pids.web || !pids.native) throw new Error(`processes not found: ${JSON.stringify(pids)}`);
  const idle = await cpuPercent(pids, seconds);
  await press();
  await waitFor((v) => v.timeMs > 500, 'recording for CPU');
  const recording = await cpuPercent(pids, seconds);
  const route = (name) => app.executeAsyncScript(`
    const [name, done] = arguments;
    import('./js/shell/routing.js').then((routing) => { routing.setRoute(name); done(true); });`, name);
  await route('my-sounds');
  await delay(1000);
  const recordingElsewhere = await cpuPercent(pids, seconds);
  await route('my-recorder');
  await app.executeScript('window.__rec.finishRecorderSession(false); return true;');
  await waitFor((v) => v.status === 'idle', 'stopped');

  // The system sound of a clip the page plays: 700 Hz, peak 0.3 (RMS 0.212).
  for (const player of players.splice(1)) player.kill('SIGTERM');
  await chooseSource('screen');
  await press();
  await waitFor((v) => v.timeMs > 300, 'recording the system sound');
  const clip = rig.makeTone(path.join(dir, 'clip.wav'), { frequency: 700, seconds: 2, amplitude: 0.3 });
  const playingAt = await app.executeAsyncScript(`
    const [base64, done] = arguments;
    const audio = new Audio('data:audio/wav;base64,' + base64);
    window.__clip = audio;
    audio.play().then(() => done(window.__rec.recorderState.timeMs), (error) => done(String(error)));`, readFileSync(clip).toString('base64'));
  await waitFor((v) => v.timeMs > Number(playingAt) + 2600, 'the clip recorded');
  const systemBefore = (await view()).history.length;
  await app.executeScript('window.__rec.finishRecorderSession(true); return true;');
  const systemSaved = await waitFor((v) => v.status === 'idle' && v.history.length === systemBefore + 1, 'system sound saved');
  const measured = toneAndLevel(decodeLeft(systemSaved.history[0].filePath));

  const stats = (values) => `median ${percentile(values, 50)} ms, p90 ${percentile(values, 90)} ms (n = ${values.length}: ${values.join(', ')})`;
  const fmt = (value) => `${value.toFixed(1)} %`;
  const db = (value) => `${(20 * Math.log10(value)).toFixed(1)} dBFS`;
  console.log(`press -> first recorded sample, microphone:   ${stats(firstSample.mic)}`);
  console.log(`press -> first recorded sample, system sound: ${stats(firstSample.screen)}`);
  console.log(`3 s + pause + 2 s: page showed ${(shownAtStop / 1000).toFixed(2)} s at the stop; history ${take.duration} s; file ${fileSeconds(take.filePath).toFixed(3)} s`);
  console.log(`recorder page, idle:           web process ${fmt(idle.web)}, native process ${fmt(idle.native)} of one core (${seconds} s)`);
  console.log(`recording 48 kHz stereo:        web process ${fmt(recording.web)}, native process ${fmt(recording.native)} of one core (${seconds} s)`);
  console.log(`  the same, board page shown:   web process ${fmt(recordingElsewhere.web)}, native process ${fmt(recordingElsewhere.native)} of one core (${seconds} s)`);
  console.log(`system sound of the page's 700 Hz clip (RMS 0.212 = ${db(0.212)}): ${measured.frequency} Hz, RMS ${measured.rms.toFixed(3)} = ${db(measured.rms)}, heard ${measured.seconds.toFixed(2)} s of 2 s`);
  console.log(`machine load average: ${readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ')} on ${execFileSync('nproc').toString().trim()} cores`);
} finally {
  for (const player of players) player.kill('SIGTERM');
  await env.stop();
  await pulse.stop();
}
