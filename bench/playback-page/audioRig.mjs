// A real audio server for measuring what the page plays: PulseAudio with a
// null sink as the default output, recorded from its monitor with parec, and
// tone fixtures made with sox and ffmpeg. Used by the playback end-to-end
// test and the playback benchmark.
import { spawn, execFileSync } from 'node:child_process';
import { chmodSync, rmSync, existsSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { setTimeout as delay } from 'node:timers/promises';
import { makeScratchDir, removeScratchDir, endAtExit } from '../../tests/e2e/lib/scratch.mjs';

export const RECORD_RATE = 22050;

// `sinks`: the null sinks, the first being the default output. `modules`:
// further modules to load (e.g. module-stream-restore, whose database then
// lives in the private folder too).
export async function startPulse({ sinks = ['out_a'], modules = [] } = {}) {
  const runtimeDir = makeScratchDir('pellow-pulse-');
  chmodSync(runtimeDir, 0o700);
  const env = { ...process.env, XDG_RUNTIME_DIR: runtimeDir, PULSE_SERVER: `unix:${runtimeDir}/pulse/native` };
  const log = [];
  let daemon = null;
  async function launch() {
    daemon = endAtExit(spawn('pulseaudio', [
      '--daemonize=no', '--exit-idle-time=-1', '--disallow-exit', '-n',
      '--load=module-native-protocol-unix',
      ...sinks.map((sink) => `--load=module-null-sink sink_name=${sink}`),
      ...modules.map((module) => `--load=${module}`),
    ], { env: modules.length ? { ...env, PULSE_STATE_PATH: runtimeDir } : env, stdio: ['ignore', 'pipe', 'pipe'] }));
    daemon.stdout.on('data', (d) => log.push(String(d)));
    daemon.stderr.on('data', (d) => log.push(String(d)));
    const started = daemon;
    const deadline = Date.now() + 10000;
    for (;;) {
      try {
        execFileSync('pactl', ['info'], { env, stdio: 'ignore' });
        break;
      } catch {
        if (Date.now() > deadline || started.exitCode !== null) throw new Error(`pulseaudio did not start:\n${log.join('')}`);
        await delay(100);
      }
    }
    execFileSync('pactl', ['set-default-sink', sinks[0]], { env });
  }
  async function stopDaemon(signal) {
    if (daemon.exitCode !== null || daemon.signalCode !== null) return;
    const exited = new Promise((r) => daemon.once('exit', r));
    daemon.kill(signal);
    await Promise.race([exited, delay(2000)]);
  }
  await launch();
  return {
    env: { PULSE_SERVER: env.PULSE_SERVER, XDG_RUNTIME_DIR: runtimeDir },
    processEnv: env,
    // The server killed as a crash kills it (kill -9); restarted, on the
    // same address, once `whenGone` (if given) has run.
    async killAndRestart(whenGone = async () => {}) {
      await stopDaemon('SIGKILL');
      await whenGone();
      await launch();
    },
    async stop() {
      await stopDaemon('SIGTERM');
      removeScratchDir(runtimeDir);
    },
  };
}

// PipeWire with its PulseAudio service and session manager on a private bus
// and folders, with the same null sinks: the server a PipeWire desktop has.
// Answers the shape of startPulse.
export async function startPipeWirePulse({ sinks = ['out_a'] } = {}) {
  const runtimeDir = makeScratchDir('pellow-pipewire-');
  chmodSync(runtimeDir, 0o700);
  const env = {
    ...process.env,
    XDG_RUNTIME_DIR: runtimeDir,
    XDG_STATE_HOME: path.join(runtimeDir, 'state'),
    XDG_CONFIG_HOME: path.join(runtimeDir, 'config'),
    PULSE_SERVER: `unix:${runtimeDir}/pulse/native`,
  };
  const bus = execFileSync('dbus-daemon', ['--session', '--fork', '--print-address=1', '--print-pid=1'], { env }).toString().trim().split('\n');
  env.DBUS_SESSION_BUS_ADDRESS = bus[0];
  const busPid = Number(bus[1]);
  const log = [];
  const daemons = [];
  const daemon = (command) => {
    const child = endAtExit(spawn(command, [], { env, stdio: ['ignore', 'pipe', 'pipe'] }));
    child.stdout.on('data', (d) => log.push(String(d)));
    child.stderr.on('data', (d) => log.push(String(d)));
    daemons.push(child);
  };
  const stop = async () => {
    for (const child of daemons.reverse()) {
      if (child.exitCode === null) {
        child.kill('SIGTERM');
        await Promise.race([new Promise((r) => child.once('exit', r)), delay(2000)]);
      }
    }
    try {
      process.kill(busPid, 'SIGTERM');
    } catch {
      // already gone
    }
    removeScratchDir(runtimeDir);
  };
  daemon('pipewire');
  await delay(300);
  daemon('wireplumber');
  daemon('pipewire-pulse');
  const deadline = Date.now() + 15000;
  try {
    for (const sink of sinks) {
      for (;;) {
        try {
          execFileSync('pactl', ['load-module', 'module-null-sink', `sink_name=${sink}`], { env, stdio: 'ignore' });
          break;
        } catch {
          if (Date.now() > deadline) throw new Error(`pipewire-pulse did not start:\n${log.join('')}`);
          await delay(100);
        }
      }
    }
    // The session manager sees the sinks a moment after they are made.
    for (;;) {
      try {
        execFileSync('pactl', ['set-default-sink', sinks[0]], { env, stdio: 'ignore' });
        if (execFileSync('pactl', ['get-default-sink'], { env }).toString().trim() === sinks[0]) break;
      } catch {
        // not yet
      }
      if (Date.now() > deadline) throw new Error(`no default sink on pipewire-pulse:\n${log.join('')}`);
      await delay(100);
    }
  } catch (error) {
    await stop();
    throw error;
  }
  return { env: { PULSE_SERVER: env.PULSE_SERVER, XDG_RUNTIME_DIR: runtimeDir }, processEnv: env, stop };
}

// Records the sink's monitor. Each chunk's arrival time maps sample numbers
// to the wall clock: the smallest lag seen is the recorder's own latency.
export function startRecording(pulse, { sink = 'out_a' } = {}) {
  const child = endAtExit(spawn('parec', ['-d', `${sink}.monitor`, '--format=s16le', `--rate=${RECORD_RATE}`, '--channels=1', '--latency-msec=10'], {
    env: pulse.processEnv,
    stdio: ['ignore', 'pipe', 'pipe'],
  }));
  const chunks = [];
  let bytes = 0;
  let clockOffset = Number.POSITIVE_INFINITY;
  const offsets = [];
  child.stdout.on('data', (chunk) => {
    const now = Date.now();
    chunks.push(chunk);
    bytes += chunk.length;
    const at = bytes / 2 / RECORD_RATE;
    const offset = now - at * 1000;
    offsets.push({ at, offset });
    clockOffset = Math.min(clockOffset, offset);
  });
  const started = new Promise((resolve) => child.stdout.once('data', resolve));
  return {
    started,
    async stop() {
      child.kill('SIGTERM');
      await new Promise((r) => (child.exitCode !== null ? r() : child.once('exit', r)));
      const buffer = Buffer.concat(chunks);
      const samples = new Float32Array(Math.floor(buffer.length / 2));
      for (let i = 0; i < samples.length; i += 1) samples[i] = buffer.readInt16LE(2 * i) / 32768;
      return { samples, rate: RECORD_RATE, startWallMs: clockOffset, offsets };
    },
  };
}

// ---- measuring ---------------------------------------------------------

export function rms(samples, from = 0, to = samples.length) {
  const a = Math.max(0, Math.floor(from));
  const b = Math.min(samples.length, Math.floor(to));
  if (b <= a) return 0;
  let sum = 0;
  for (let i = a; i < b; i += 1) sum += samples[i] * samples[i];
  return Math.sqrt(sum / (b - a));
}

// Amplitude of one frequency in a window (Goertzel), as a sine's peak.
export function toneAmplitude(samples, rate, frequency, from, to) {
  const a = Math.max(0, Math.floor(from));
  const b = Math.min(samples.length, Math.floor(to));
  const n = b - a;
  if (n <= 0) return 0;
  const w = (2 * Math.PI * frequency) / rate;
  const coeff = 2 * Math.cos(w);
  let s1 = 0;
  let s2 = 0;
  for (let i = a; i < b; i += 1) {
    const s0 = samples[i] + coeff * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  const power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
  return (2 * Math.sqrt(Math.max(0, power))) / n;
}

// Per window of `windowMs`: { t (s from the start), rms, tones: {f: amplitude} }.
export function analyse(recording, { windowMs = 50, frequencies = [] } = {}) {
  const { samples, rate } = recording;
  const size = Math.round((rate * windowMs) / 1000);
  const windows = [];
  for (let from = 0; from + size <= samples.length; from += size) {
    const tones = {};
    for (const f of frequencies) tones[f] = toneAmplitude(samples, rate, f, from, from + size);
    windows.push({ t: from / rate, rms: rms(samples, from, from + size), tones });
  }
  return windows;
}

// Seconds of the recording at which the level first exceeds the threshold.
export function firstSoundAt(recording, threshold = 0.01, afterSeconds = 0) {
  const { samples, rate } = recording;
  const size = Math.round(rate * 0.005);
  for (let from = Math.floor(afterSeconds * rate); from + size <= samples.length; from += size) {
    if (rms(samples, from, from + size) > threshold) return from / rate;
  }
  return null;
}

// The recording's clock and the wall clock part by a few ms a minute, so a
// long recording is mapped by the earliest arrival near the moment asked for
// (each chunk arrives at the soonest when its last sample was taken).
const MAPPING_WINDOW_S = 5;

function offsetNear(recording, seconds) {
  let best = Number.POSITIVE_INFINITY;
  for (const { at, offset } of recording.offsets ?? []) {
    if (Math.abs(at - seconds) <= MAPPING_WINDOW_S) best = Math.min(best, offset);
  }
  return Number.isFinite(best) ? best : recording.startWallMs;
}

export function wallMsAt(recording, seconds) {
  return offsetNear(recording, seconds) + seconds * 1000;
}

// Where in the recording a wall-clock moment falls.
export function secondsAt(recording, wallMs) {
  const rough = (wallMs - recording.startWallMs) / 1000;
  return (wallMs - offsetNear(recording, rough)) / 1000;
}

// ---- fixtures ----------------------------------------------------------

// A fixture folder, removed when the process ends (see the tests' scratch module).
export function makeTempDir(prefix) {
  return makeScratchDir(prefix);
}

function run(command, args) {
  execFileSync(command, args, { stdio: ['ignore', 'ignore', 'pipe'] });
}

// A WAV of consecutive sine segments [{ frequency, seconds, amplitude }].
export function makeSegmentsWav(file, segments, rate = 44100) {
  const parts = segments.map((segment, i) => {
    const part = `${file}.part${i}.wav`;
    run('sox', ['-n', '-r', String(rate), '-c', '1', '-b', '16', part, 'synth', String(segment.seconds), 'sine', String(segment.frequency), 'vol', String(segment.amplitude)]);
    return part;
  });
  if (parts.length === 1) run('sox', [parts[0], file]);
  else run('sox', [...parts, file]);
  for (const part of parts) rmSync(part, { force: true });
  return file;
}

export function makeTone(file, { frequency, seconds, amplitude, rate = 44100 }) {
  const wav = file.endsWith('.wav') ? file : `${file}.src.wav`;
  makeSegmentsWav(wav, [{ frequency, seconds, amplitude }], rate);
  if (wav !== file) {
    convert(wav, file);
    rmSync(wav, { force: true });
  }
  return file;
}

// Any of .mp3 .flac .ogg .m4a from a WAV, by ffmpeg.
export function convert(wav, file) {
  const codec = {
    '.mp3': ['-c:a', 'libmp3lame', '-b:a', '128k'],
    '.flac': ['-c:a', 'flac'],
    '.ogg': ['-c:a', 'libvorbis', '-q:a', '5'],
    '.m4a': ['-c:a', 'aac', '-b:a', '128k'],
    '.wav': ['-c:a', 'pcm_s16le'],
  }[path.extname(file).toLowerCase()];
  if (!codec) throw new Error(`no codec for ${file}`);
  run('ffmpeg', ['-v', 'error', '-y', '-i', wav, ...codec, file]);
  if (!existsSync(file)) throw new Error(`ffmpeg made no ${file}`);
  return file;
}

export function fileBytes(file) {
  return [...readFileSync(file)];
}
