// While the running application extracts the waveform of a 60-minute MP3:
// the longest round trip of another command (get_app_version, asked again
// as soon as it answers) and the longest time from an X key press of a
// global hotkey to the page's hotkey handler (a press every 150 ms, sent
// through XTest by a second X client while another window has the focus).
// Usage: node bench/waveform/waits_while_extracting.mjs   (build the app
// first; PELLOW_BINARY names the binary)
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { startEnvironment, waitFor, delay } from '../../tests/e2e/lib/app.mjs';
import { inPage, bindRecordedGlobalHotkey, openOtherWindowAndSender, stopProcesses } from '../hotkeys-page/globalHotkeyRig.mjs';

const COMBINATION = { page: 'Ctrl+Alt+Y', keysyms: 'Control_L+Alt_L+y' };
const PRESS_GAP_MS = 150;

const dir = mkdtempSync(path.join(tmpdir(), 'pellow-waveform-waits-'));
const file = path.join(dir, 'sixty-minutes.mp3');
execFileSync('ffmpeg', ['-v', 'error', '-y', '-f', 'lavfi', '-i', 'sine=frequency=220:sample_rate=44100:duration=3600',
  '-ac', '2', '-c:a', 'libmp3lame', '-b:a', '192k', file]);

const env = await startEnvironment();
let other;
let sender;
try {
  const app = await env.launch();
  await bindRecordedGlobalHotkey(app, COMBINATION.page);
  const rig = await openOtherWindowAndSender(env);
  ({ other, sender } = rig);
  const { otherId, sentTimes } = rig;
  env.x11('xdotool', ['windowactivate', '--sync', otherId]);

  // The page asks for the version every 20 ms and notes each round trip,
  // while the keys are pressed every 150 ms: first for a few seconds with
  // nothing else running, then while the waveform is built (started without
  // waiting for it).
  async function measure(extract) {
    await app.executeScript(`
      window.__waits = { commands: [], done: false, answer: null };
      const started = performance.now();
      const finish = (answer) => { window.__waits.answer = answer; window.__waits.done = true; };
      if (arguments[0]) {
        window.deskHost.invoke('read_audio_waveform', { request: { path: arguments[0], bucketCount: 640 } })
          .then((value) => finish({ ms: performance.now() - started, peaks: value.peaks.length, duration: value.duration }),
                (error) => finish({ error: String(error) }));
      } else {
        setTimeout(() => finish(null), 5000);
      }
      (async () => {
        while (!window.__waits.done) {
          const asked = performance.now();
          await window.deskHost.invoke('get_app_version', {});
          window.__waits.commands.push(performance.now() - asked);
          await new Promise((resolve) => setTimeout(resolve, 20));
        }
      })();`, extract ? file : '');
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
    return { answer: waits.answer, commands: waits.commands, presses: handled.map((at, i) => at - sent[i]) };
  }

  const fmt = (v) => `${v.toFixed(1)} ms`;
  const p99 = (values) => [...values].sort((a, b) => a - b)[Math.floor(0.99 * (values.length - 1))];
  const report = (label, values) => `${label}: ${values.length}, p99 ${fmt(p99(values))}, longest wait ${fmt(Math.max(...values))}`;
  const idle = await measure(false);
  const busy = await measure(true);
  console.log(`60-minute MP3: read_audio_waveform answered ${busy.answer.peaks} peaks of ${busy.answer.duration.toFixed(1)} s in ${fmt(busy.answer.ms)}`);
  console.log(`while extracting: ${report('get_app_version calls', busy.commands)}; ${report('hotkey presses -> handler', busy.presses)}`);
  console.log(`nothing running:  ${report('get_app_version calls', idle.commands)}; ${report('hotkey presses -> handler', idle.presses)}`);
} finally {
  stopProcesses(sender, other);
  await env.stop();
  rmSync(dir, { recursive: true, force: true });
}
