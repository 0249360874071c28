// A private X display (Xvfb) with a window manager, so that keep-above,
// minimise and maximise take effect as on a desktop. Every test and benchmark
// that needs a display starts it here.
//
// Run as a program (`node tests/e2e/lib/display.mjs [--no-window-manager]`)
// it prints the display (":N") once it is ready and keeps it until it is
// ended by a signal, for scripts in other languages.
import { spawn, execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { setTimeout as delay } from 'node:timers/promises';
import { endAtExit } from './scratch.mjs';

// Xvfb picks a free display number itself and writes it to the descriptor
// given by -displayfd once it accepts clients: a number chosen here could be
// taken by another server before Xvfb gets it.
function startXvfb(timeoutMs = 20000) {
  const xvfb = endAtExit(spawn('Xvfb', ['-displayfd', '3', '-noreset', '-screen', '0', '1280x800x24', '-nolisten', 'tcp'], {
    stdio: ['ignore', 'ignore', 'pipe', 'pipe'],
  }));
  const log = [];
  xvfb.stderr.on('data', (d) => log.push(String(d)));
  return new Promise((resolve, reject) => {
    let text = '';
    const fail = (why) => {
      clearTimeout(timer);
      if (xvfb.exitCode === null) xvfb.kill('SIGTERM');
      reject(new Error(`Xvfb ${why}: ${log.join('').trim()}`));
    };
    const timer = setTimeout(() => fail(`reported no display within ${timeoutMs} ms`), timeoutMs);
    xvfb.once('error', (error) => fail(`could not start (${error.message})`));
    const early = (code, signal) => fail(`exited (${code ?? signal}) before it was ready`);
    xvfb.once('exit', early);
    xvfb.stdio[3].on('data', (d) => {
      text += String(d);
      const line = /^(\d+)\n/.exec(text);
      if (!line) return;
      clearTimeout(timer);
      xvfb.off('exit', early);
      xvfb.stdio[3].destroy();
      resolve({ xvfb, display: `:${line[1]}` });
    });
  });
}

async function waitFor(check, what, timeoutMs = 10000) {
  const start = Date.now();
  while (Date.now() - start < timeoutMs) {
    if (await check()) return;
    await delay(50);
  }
  throw new Error(`timed out waiting for ${typeof what === 'function' ? what() : what}`);
}

function windowManagerIsUp(display) {
  try {
    return execFileSync('xprop', ['-root', '_NET_SUPPORTING_WM_CHECK'], { env: { ...process.env, DISPLAY: display } })
      .toString()
      .includes('window id');
  } catch {
    return false;
  }
}

// On a busy machine the window manager has been seen to exit before it took
// the display; it is started again rather than failing the test.
async function startWindowManager(display, tries = 3) {
  for (let attempt = 1; ; attempt += 1) {
    const wm = endAtExit(spawn('openbox', ['--sm-disable'], { stdio: 'ignore', env: { ...process.env, DISPLAY: display } }));
    try {
      await waitFor(() => wm.exitCode !== null || wm.signalCode !== null || windowManagerIsUp(display), 'the window manager');
    } catch (error) {
      wm.kill('SIGTERM');
      throw error;
    }
    if (windowManagerIsUp(display)) return wm;
    if (attempt >= tries) throw new Error(`the window manager exited (${wm.exitCode ?? wm.signalCode}) ${tries} times`);
  }
}

export async function startDisplay({ windowManager = true } = {}) {
  const { xvfb, display } = await startXvfb();
  let wm = null;
  if (windowManager) {
    try {
      wm = await startWindowManager(display);
    } catch (error) {
      xvfb.kill('SIGTERM');
      throw error;
    }
  }
  return {
    display,
    async stop() {
      for (const p of [wm, xvfb]) if (p && p.exitCode === null) p.kill('SIGTERM');
      await Promise.race([new Promise((r) => (xvfb.exitCode !== null ? r() : xvfb.once('exit', r))), delay(2000)]);
    },
  };
}

export { waitFor };

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const x = await startDisplay({ windowManager: !process.argv.includes('--no-window-manager') });
  process.stdout.write(`${x.display}\n`);
  // Kept until a signal ends this process; the servers end with it.
  setInterval(() => {}, 1 << 30);
}
