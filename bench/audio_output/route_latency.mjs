// How fast the application's new streams land on the chosen output, and how
// much of their sound reaches the output they were created on first.
// A private PulseAudio with two null sinks; the application routes to the
// second; the page then starts `trials` streams one after another (a fresh
// media element each, as a new player would). stream_move_watch times each
// stream from its appearance to its first sight on the chosen sink, and the
// default sink's monitor is recorded throughout. Run twice: on a bare server,
// where only the application moves the streams, and with module-stream-restore
// loaded as on a desktop, where the server itself may already place them.
// Usage: node bench/audio_output/route_latency.mjs [trials=50]
import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { setTimeout as delay } from 'node:timers/promises';
import { startEnvironment, invoke } from '../../tests/e2e/lib/app.mjs';
import * as rig from '../playback-page/audioRig.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const watcherBinary = process.env.PELLOW_STREAM_WATCH || path.join(here, '../../build/bench/audio_output/stream_move_watch');
const trials = Number(process.argv[2] || 50);

async function measure(modules) {
const pulse = await rig.startPulse({ sinks: ['out_a', 'out_b'], modules });
const env = await startEnvironment({ env: pulse.env });
try {
  const app = await env.launch();
  const routed = await invoke(app, 'set_audio_output_device', { deviceId: 'out_b' });
  if (!routed.ok) throw new Error(routed.error);

  const watcher = spawn(watcherBinary, ['out_b'], { env: pulse.processEnv, stdio: ['ignore', 'pipe', 'inherit'] });
  const moved = [];
  const never = [];
  const ready = new Promise((resolve) => {
    createInterface({ input: watcher.stdout }).on('line', (line) => {
      const [word, , ms] = line.split(' ');
      if (word === 'ready') resolve();
      else if (word === 'moved') moved.push(Number(ms));
      else if (word === 'never') never.push(line);
    });
  });
  await ready;
  const recorder = rig.startRecording(pulse, { sink: 'out_a' });
  await recorder.started;

  for (let i = 0; i < trials; i += 1) {
    const answer = await app.executeAsyncScript(`
      const done = arguments[arguments.length - 1];
      import('./js/playback/demoTone.js').then(async (tone) => {
        const audio = new Audio(tone.createDemoAudioUrl(3 + (arguments[0] % 5), 0.4));
        await audio.play();
        await new Promise((r) => setTimeout(r, 450));
        audio.pause();
        audio.removeAttribute('src');
        audio.load();
        done(true);
      }, (error) => done(String(error)));`, i);
    if (answer !== true) throw new Error(answer);
    await delay(100);
  }
  await delay(500);
  const recording = await recorder.stop();
  watcher.kill('SIGINT');
  await new Promise((resolve) => watcher.once('exit', resolve));

  const sorted = [...moved].sort((a, b) => a - b);
  const median = sorted.length ? sorted[Math.floor((sorted.length - 1) / 2)] : NaN;
  const worst = sorted.length ? sorted[sorted.length - 1] : NaN;
  const size = Math.round(rig.RECORD_RATE * 0.005);
  let loudWindows = 0;
  let peak = 0;
  for (let from = 0; from + size <= recording.samples.length; from += size) {
    const level = rig.rms(recording.samples, from, from + size);
    peak = Math.max(peak, level);
    if (level > 0.001) loudWindows += 1;
  }
  console.log(`server modules: ${modules.length ? modules.join(', ') : 'null sinks only'}`);
  console.log(`media elements played: ${trials}; their streams seen on the chosen output: ${moved.length}; never there: ${never.length}`);
  for (const line of never) console.log(`  ${line} ms`);
  console.log(`appearance to chosen output: median ${median.toFixed(2)} ms, worst ${worst.toFixed(2)} ms`);
  console.log(`sound on the default output: ${(loudWindows * 5)} ms above -60 dBFS in ${(recording.samples.length / rig.RECORD_RATE).toFixed(1)} s recorded; peak RMS ${peak.toFixed(5)}`);
} finally {
  await env.stop();
  await pulse.stop();
}
}

for (const modules of [[], ['module-stream-restore']]) await measure(modules);
