// A private X display (Xvfb) with a window manager, so that keep-above,
// minimise and maximise take effect as on a desktop.
import { spawn, execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { setTimeout as delay } from 'node:timers/promises';

function freeDisplayNumber() {
  for (let n = 90 + Math.floor(Math.random() * 400); n < 1000; n += 1) {
    if (!existsSync(`/tmp/.X${n}-lock`) && !existsSync(`/tmp/.X11-unix/X${n}`)) return n;
  }
  throw new Error('no free X display number');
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
    const wm = spawn('openbox', ['--sm-disable'], { stdio: 'ignore', env: { ...process.env, DISPLAY: display } });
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
  const number = freeDisplayNumber();
  const display = `:${number}`;
  const xvfb = spawn('Xvfb', [display, '-screen', '0', '1280x800x24', '-nolisten', 'tcp'], { stdio: 'ignore' });
  await waitFor(() => existsSync(`/tmp/.X11-unix/X${number}`), 'Xvfb');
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
      await delay(100);
    },
  };
}

export { waitFor };
