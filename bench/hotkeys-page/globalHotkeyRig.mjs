// What the hotkey benchmarks share: code run in the page with the hotkey
// modules at hand, a global hotkey bound to an action whose run notes the page's
// wall time in window.__handled, another X window to hold the focus, and
// the XTest sender of the playback benchmark.
import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { waitFor } from '../../tests/e2e/lib/app.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));

export function inPage(app, code, ...args) {
  return app.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    const args = Array.prototype.slice.call(arguments, 0, -1);
    Promise.all([import('./js/hotkeys/index.js'), import('./js/shell/state.js')])
      .then(async ([hotkeys, { state }]) => { ${code} })
      .then((value) => done(value), (error) => done({ error: String(error) }));`, ...args);
}

// Binds the page text of `combination` to the action "bgm_duck_toggle" and
// notes when the dispatch reached it: the ducking switch flips at once, in the
// same delivery of the press.
export async function bindRecordedGlobalHotkey(app, combination) {
  await waitFor(async () => inPage(app, 'return Boolean(hotkeys.shortcutRuntime.unlisten);'), 'the hotkey subscription');
  // The start-up sync may still be in flight; the scheduled one follows it.
  await inPage(app, `
    window.__handled = [];
    const { duckingState } = await import('./js/playback/playbackState.js');
    let seen = duckingState.manual;
    // Checked right after each system-wide press and each key press, once
    // the page's own handler for it has run.
    const check = () => queueMicrotask(() => {
      if (duckingState.manual === seen) return;
      seen = duckingState.manual;
      window.__handled.push(performance.timeOrigin + performance.now());
    });
    await window.deskHost.listen('global-shortcut-triggered', check);
    window.addEventListener('keydown', check);
    state.shortcutType = 'global';
    state.appShortcuts.bgm_duck_toggle = args[0];
    hotkeys.scheduleGlobalShortcutSync();`, combination);
  await waitFor(async () => String(await inPage(app, 'return hotkeys.shortcutRuntime.lastSyncedPayload;')).includes(combination), 'the hotkey to be registered');
}

// Another program's window (answers the process and its X window id) and the
// key sender (answers the process and an iterator of the send times, ns).
export async function openOtherWindowAndSender(env) {
  const xenv = { ...process.env, DISPLAY: env.display };
  const other = spawn('xmessage', ['-name', 'bench-other', '-geometry', '300x80+600+500', 'another program'], { env: xenv, stdio: 'ignore' });
  let otherId = '';
  await waitFor(() => {
    try { otherId = env.x11('xdotool', ['search', '--classname', 'bench-other']).trim().split('\n').pop(); } catch { otherId = ''; }
    return Boolean(otherId);
  }, 'the other window');
  const sender = spawn('python3', [path.join(here, '../playback-page/xtest_input.py')], { env: xenv, stdio: ['pipe', 'pipe', 'inherit'] });
  const sentTimes = createInterface({ input: sender.stdout })[Symbol.asyncIterator]();
  return { other, otherId, sender, sentTimes };
}

export function stopProcesses(...processes) {
  for (const child of processes) {
    if (!child) continue;
    child.stdin?.end();
    if (child.exitCode === null) child.kill('SIGTERM');
  }
}
