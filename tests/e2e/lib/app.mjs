// Starts the real application in real WebKit through WebKitWebDriver, with its
// own display, home and data folders, and drives it over WebDriver.
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, mkdirSync } from 'node:fs';
import { createServer } from 'node:net';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { setTimeout as delay } from 'node:timers/promises';
import { WebDriver, Capabilities } from 'selenium-webdriver';
import { Executor, HttpClient } from 'selenium-webdriver/http/index.js';
import { startDisplay, waitFor } from './display.mjs';
import { makeScratchDir, removeScratchDir, endAtExit } from './scratch.mjs';

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
export const appBinary = process.env.PELLOW_BINARY || path.join(repoRoot, 'build', 'pellow-desk');
export const artifactsDir = path.join(repoRoot, 'test-artifacts');

function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
    server.on('error', reject);
  });
}

// One isolated environment: display, driver, and folders that outlive app restarts.
// A new home with its own config, data, cache and runtime folders, as
// environment variables, so a program started there finds nothing of another
// run. In the temp folder unless a parent folder is given. (Without a runtime
// folder the sound-server library makes one of its own in the temp folder.)
export function makePrivateHome(parent = null) {
  const home = parent ? mkdtempSync(path.join(parent, 'pellow-e2e-')) : makeScratchDir('pellow-e2e-');
  const folders = {
    HOME: home,
    XDG_CONFIG_HOME: path.join(home, '.config'),
    XDG_DATA_HOME: path.join(home, '.local', 'share'),
    XDG_CACHE_HOME: path.join(home, '.cache'),
    XDG_RUNTIME_DIR: path.join(home, '.run'),
  };
  for (const dir of Object.values(folders)) mkdirSync(dir, { recursive: true, mode: 0o700 });
  return folders;
}

export async function startEnvironment({ env = {} } = {}) {
  const folders = makePrivateHome();
  const home = folders.HOME;
  const x = await startDisplay();
  const port = await freePort();
  const driverEnv = { ...process.env, ...folders, DISPLAY: x.display, ...env };
  const driverLog = [];
  const driver = endAtExit(spawn('WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'], { env: driverEnv, stdio: ['ignore', 'pipe', 'pipe'] }));
  driver.stdout.on('data', (d) => driverLog.push(d.toString()));
  driver.stderr.on('data', (d) => driverLog.push(d.toString()));
  await waitFor(async () => {
    try {
      const res = await fetch(`http://127.0.0.1:${port}/status`);
      return res.ok;
    } catch {
      return false;
    }
  }, 'WebKitWebDriver');

  const sessions = [];
  const environment = {
    home,
    folders,
    display: x.display,
    driverLog,
    configDir: path.join(folders.XDG_CONFIG_HOME, 'pellow-desk'),
    /**
     * Starts the application and waits until its page interface is there and,
     * unless told otherwise, until the start-up has shown the shell (a slow
     * machine can take seconds).
     */
    async launch({ waitForShell = true } = {}) {
      const caps = new Capabilities();
      caps.set('webkitgtk:browserOptions', { binary: appBinary, args: ['--automation'] });
      const executor = new Executor(new HttpClient(`http://127.0.0.1:${port}`));
      const session = await WebDriver.createSession(executor, caps);
      sessions.push(session);
      // A new automation session shows a blank page first; open the application's own.
      const href = await session.executeScript('return location.href');
      if (!String(href).startsWith('pellow://')) await session.get('pellow://app/index.html');
      try {
        await waitForPage(session);
        if (waitForShell) await waitForShellShown(session);
      } catch (error) {
        const probe = await session.executeScript('return [location.href, typeof window.deskHost, document.readyState]').catch((e) => String(e));
        throw new Error(`the page did not come up: ${JSON.stringify(probe)}\n${driverLog.join('')}`);
      }
      return session;
    },
    async quit(session) {
      const i = sessions.indexOf(session);
      if (i >= 0) sessions.splice(i, 1);
      try {
        await session.quit();
      } catch {
        // the application may have closed itself already
      }
    },
    x11(command, args) {
      return execFileSync(command, args, { env: { ...process.env, DISPLAY: x.display } }).toString();
    },
    async stop() {
      for (const s of sessions.splice(0)) {
        try {
          await s.quit();
        } catch {
          // already gone
        }
      }
      if (driver.exitCode === null) driver.kill('SIGTERM');
      await delay(100);
      await x.stop();
      removeScratchDir(home);
    },
  };
  return environment;
}

export async function waitForPage(session, timeoutMs = 20000) {
  await session.wait(async () => session.executeScript('return !!(window.deskHost && document.readyState === "complete")'), timeoutMs);
}

export async function waitForShellShown(session, timeoutMs = 30000) {
  await session.wait(
    async () => session.executeScript('const w = document.getElementById("app-wrapper"); return !!w && !w.classList.contains("hidden");'),
    timeoutMs,
  );
}

/** Calls a native command from the page; answers {ok, value} or {ok:false, error}. */
export function invoke(session, command, args = {}) {
  return session.executeAsyncScript(
    `const [command, args, done] = arguments;
     window.deskHost.invoke(command, args).then((value) => done({ ok: true, value }), (error) => done({ ok: false, error: String(error) }));`,
    command,
    args,
  );
}

/** The X window id of the application's main window. */
// WebDriver's screenshot waits for the web view's next frame. With nothing
// changing on an otherwise idle display, this GTK can leave that frame
// unasked for good (seen on a loaded machine): the window is stirred with
// X events until the picture comes. Answers the PNG's bytes.
export async function takeScreenshot(env, session, { stirAfterMs = 2000 } = {}) {
  let done = false;
  const picture = session.takeScreenshot().finally(() => {
    done = true;
  });
  (async () => {
    while (!done) {
      await delay(stirAfterMs);
      if (done) return;
      try {
        const id = mainWindowId(env);
        env.x11('xdotool', ['windowactivate', id]);
        env.x11('xdotool', ['mousemove', '--window', id, '1', '1']);
      } catch {
        // the window is gone: the screenshot fails by itself
      }
    }
  })();
  return Buffer.from(await picture, 'base64');
}

export function mainWindowId(env) {
  const ids = env.x11('xdotool', ['search', '--name', 'Pellow']).trim().split('\n').filter(Boolean);
  if (!ids.length) throw new Error('main window not found on the display');
  return ids[ids.length - 1];
}

export function windowGeometry(env, id) {
  const info = env.x11('xwininfo', ['-id', id]);
  const num = (label) => Number(new RegExp(`${label}:\\s+(-?\\d+)`).exec(info)[1]);
  return { width: num('Width'), height: num('Height'), x: num('Absolute upper-left X'), y: num('Absolute upper-left Y') };
}

export function minimumSize(env, id) {
  const hints = env.x11('xprop', ['-id', id, 'WM_NORMAL_HINTS']);
  const m = /minimum size: (\d+) by (\d+)/.exec(hints);
  return m ? { width: Number(m[1]), height: Number(m[2]) } : null;
}

export function hasSystemDecorations(env, id) {
  const hints = env.x11('xprop', ['-id', id, '_MOTIF_WM_HINTS']);
  // GTK marks undecorated windows with decorations = 0 in the Motif hints.
  const values = /= (.*)$/m.exec(hints);
  if (!values) return true;
  const fields = values[1].split(',').map((v) => Number(v.trim()));
  return !(fields[0] & 2) || fields[2] !== 0;
}

export { delay, waitFor };

/** The text of the first element matching the selector, or null. */
export function textOf(session, selector) {
  return session.executeScript('const e = document.querySelector(arguments[0]); return e ? e.textContent : null;', selector);
}

/** Waits until the element's text holds `piece`. */
export async function waitForText(session, selector, piece, timeoutMs = 15000) {
  let last = null;
  await waitFor(async () => {
    last = await textOf(session, selector);
    return typeof last === 'string' && last.includes(piece);
  }, () => `"${piece}" in ${selector}, last seen: ${last}`, timeoutMs);
}
