// Idle memory of the application against the smallest WebKitGTK window,
// each started the way a user starts it and measured alone: PSS splits the
// pages a process shares among every process mapping them, so a window
// measured while another WebKit program runs looks smaller than it is.
// Private Xvfb and PulseAudio; the machine should run no other WebKit
// program meanwhile.
// Usage: node bench/playback-page/idle_memory.mjs [rounds=3]
// (build the app first; PELLOW_BINARY names the binary)
import { spawn, execFileSync } from 'node:child_process';
import { rmSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { appBinary, delay, makePrivateHome } from '../../tests/e2e/lib/app.mjs';
import { startDisplay } from '../../tests/e2e/lib/display.mjs';
import * as rig from './audioRig.mjs';
import { summarise } from './benchPage.mjs';
import { treeMemory } from './process_memory.mjs';

const rounds = Number(process.argv[2]) || 3;
const here = path.dirname(fileURLToPath(import.meta.url));
// Long enough for the start-up, the page's spare elements and the caches
// settling; then a few samples a second apart.
const SETTLE_MS = 12000;
const SAMPLES = 5;

const dir = rig.makeTempDir('pellow-idle-memory-');
const minimalBinary = path.join(dir, 'minimal_window');
execFileSync('sh', ['-c', `cc -O2 -o '${minimalBinary}' '${path.join(here, 'minimal_window.c')}' $(pkg-config --cflags --libs webkit2gtk-4.1)`]);

const pulse = await rig.startPulse();
const display = await startDisplay();

// Starts the program with a home of its own, lets it settle and answers the
// median memory of its process tree.
async function measure(binary) {
  const folders = makePrivateHome(dir);
  const child = spawn(binary, [], { env: { ...process.env, ...pulse.env, ...folders, DISPLAY: display.display }, stdio: 'ignore' });
  try {
    await delay(SETTLE_MS);
    if (child.exitCode !== null) throw new Error(`${binary} exited with ${child.exitCode}`);
    const samples = [];
    for (let i = 0; i < SAMPLES; i += 1) {
      samples.push(treeMemory(child.pid));
      await delay(1000);
    }
    return {
      rss: summarise(samples.map((m) => m.rss)).median,
      pss: summarise(samples.map((m) => m.pss)).median,
    };
  } finally {
    child.kill('SIGTERM');
    await Promise.race([new Promise((r) => (child.exitCode !== null ? r() : child.once('exit', r))), delay(3000)]);
    if (child.exitCode === null) child.kill('SIGKILL');
    // Its web and network processes end with it.
    await delay(1000);
  }
}

try {
  const rows = [];
  for (let round = 0; round < rounds; round += 1) {
    // Alternating the order keeps a warmer page cache from favouring one side.
    const order = round % 2 ? ['minimal', 'app'] : ['app', 'minimal'];
    const row = {};
    for (const which of order) row[which] = await measure(which === 'app' ? appBinary : minimalBinary);
    rows.push(row);
    const mb = (m) => `RSS ${m.rss.toFixed(0)} / PSS ${m.pss.toFixed(0)} MB`;
    console.log(`round ${round + 1}: application ${mb(row.app)}; minimal window ${mb(row.minimal)}; PSS ratio ${(row.app.pss / row.minimal.pss).toFixed(2)}, RSS ratio ${(row.app.rss / row.minimal.rss).toFixed(2)}`);
  }
  const median = (pick) => summarise(rows.map(pick)).median;
  console.log(`idle memory, each alone, median of ${rounds}: PSS ratio ${median((r) => r.app.pss / r.minimal.pss).toFixed(2)}, RSS ratio ${median((r) => r.app.rss / r.minimal.rss).toFixed(2)}`);
} finally {
  await display.stop();
  await pulse.stop();
  rmSync(dir, { recursive: true, force: true });
}
