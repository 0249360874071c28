// While the running application extracts the waveform of a 60-minute MP3:
// the longest round trip of another command (get_app_version, asked again
// as soon as it answers) and the longest time from an X key press of a
// global hotkey to the page's hotkey handler (a press every 150 ms, sent
// through XTest by a second X client while another window has the focus).
// Usage: node bench/waveform/waits_while_extracting.mjs   (build the app
// first; PELLOW_BINARY names the binary)
import { spawn, execFileSync } from 'node:child_process';
import { createInterface } from 'node:readline';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { startEnvironment, waitFor, delay } from '../../tests/e2e/lib/app.mjs';

const COMBINATION = { page: 'Ctrl+Alt+Y', keysyms: 'Control_L+Alt_L+y' };
const PRESS_GAP_MS = 150;
const here = path.dirname(fileURLToPath(import.meta.url));

function inPage(app, code, ...args) {
  return app.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    const args = Array.prototype.slice.call(arguments, 0, -1);
    Promise.all([import('./js/hotkeys/index.js'), import('./js/shell/state.js'), import('./js/shell/pageHooks.js')])
      .then(async ([hotkeys, { state }, { installPageHooks }]) => { ${code} })
      .then((value) => done(value), (error) => done({ error: String(error) }));`, ...args);
}

const dir = mkdtempSync(path.join(tmpdir(), 'pellow-waveform-waits-'));
const file = path.join(dir, 'sixty-minutes.mp3');
execFileSync('ffmpeg', ['-v', 'error', '-y', '-f', 'lavfi', '-i', 'sine=frequency=220:sample_rate=44100:duration=3600',
  '-ac', '2', '-c:a', 'libmp3lame', '-b:a', '192k', file]);

const env = await startEnvironment();
let other;
let sender;
try {
  const app = await env.launch();
  await waitFor(async () => inPage(app, 'return Boolean(hotkeys.shortcutRuntime.unlisten);'), 'the hotkey subscription');
  await inPage(app, `
    window.__handled = [];
    installPageHooks({ toggleBgmPlayback: () => { window.__handled.push(performance.timeOrigin + performance.now()); } });
    state.shortcutType = 'global';
    state.appShortcuts.bgm_toggle = args[0];
    hotkeys.scheduleGlobalShortcutSync();`, COMBINATION.page);
  await waitFor(async () => String(await inPage(app, 'return hotkeys.shortcutRuntime.lastSyncedPayload;')).includes(COMBINATION.page), 'the hotkey to be registered');

  const xenv = { ...process.env, DISPLAY: env.display };
  other = spawn('xmessage', ['-name', 'bench-other', '-geometry', '300x80+600+500', 'another program'], { env: xenv, stdio: 'ignore' });
  let otherId = '';
  await waitFor(() => {
    try { otherId = env.x11('xdotool', ['search', '--classname', 'bench-other']).trim().split('\n').pop(); } catch { otherId = ''; }
    return Boolean(otherId);
  }, 'the other window');
  env.x11('xdotool', ['windowactivate', '--sync', otherId]);
  sender = spawn('python3', [path.join(here, '../playback-page/xtest_input.py')], { env: xenv, stdio: ['pipe', 'pipe', 'inherit'] });
  const sentTimes = createInterface({ input: sender.stdout })[Symbol.asyncIterator]();

  // Started without waiting: the page keeps asking for the version while the
  // waveform is being built, and notes each round trip.
  await app.executeScript(`
    window.__waits = { commands: [], done: false, answer: null };
    const started = performance.now();
    window.deskHost.invoke('read_audio_waveform', { request: { path: arguments[0], bucketCount: 640 } })
      .then((value) => { window.__waits.answer = { ms: performance.now() - started, peaks: value.peaks.length, duration: value.duration }; },
            (error) => { window.__waits.answer = { error: String(error) }; })
      .finally(() => { window.__waits.done = true; });
    (async () => {
      while (!window.__waits.done) {
        const asked = performance.now();
        await window.deskHost.invoke('get_app_version', {});
        window.__waits.commands.push(performance.now() - asked);
      }
    })();`, file);

  const sent = [];
  const handledBefore = await inPage(app, 'return window.__handled.length;');
  while (!(await app.executeScript('return window.__waits.done;'))) {
    sender.stdin.write(`key ${COMBINATION.keysyms}\n`);
    sent.push(Number(BigInt((await sentTimes.next()).value)) / 1e6);
    await delay(PRESS_GAP_MS);
  }
  await waitFor(async () => (await inPage(app, 'return window.__handled.length;')) >= handledBefore + sent.length, 'every press to reach the page');
  const handled = (await inPage(app, 'return window.__handled;')).slice(handledBefore);
  const waits = await app.executeScript('return window.__waits;');
  if (waits.answer?.error) throw new Error(`read_audio_waveform failed: ${waits.answer.error}`);
  const pressWaits = handled.map((at, i) => at - sent[i]);
  const fmt = (v) => `${v.toFixed(1)} ms`;
  console.log(`60-minute MP3: read_audio_waveform answered ${waits.answer.peaks} peaks of ${waits.answer.duration.toFixed(1)} s in ${fmt(waits.answer.ms)}`);
  console.log(`meanwhile get_app_version: ${waits.commands.length} calls, longest wait ${fmt(Math.max(...waits.commands))}`);
  console.log(`meanwhile hotkey press -> handler: ${pressWaits.length} presses, longest wait ${fmt(Math.max(...pressWaits))}`);
} finally {
  sender?.stdin.end();
  if (sender && sender.exitCode === null) sender.kill('SIGTERM');
  if (other && other.exitCode === null) other.kill('SIGTERM');
  await env.stop();
  rmSync(dir, { recursive: true, force: true });
}
