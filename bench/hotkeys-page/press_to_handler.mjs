// Time from an X key press to the page's hotkey handler running, in the real
// application under a private Xvfb: once while another window has the focus,
// once with the application in front.
// A second X client presses the combination through XTest and notes the wall
// time just before the key goes down. The combination is bound to the action
// "bgm_duck_toggle"; the page's wall time is noted as soon as the ducking
// switch has flipped: that is the moment the hotkey dispatch reached its action. The
// page is left alone while the keys are pressed (a driver script running in
// the page would hold its thread and delay the event) and read afterwards.
// Usage: node bench/hotkeys-page/press_to_handler.mjs [presses]   (build the app first;
// PELLOW_BINARY names the binary)
import { startEnvironment, mainWindowId, waitFor, delay } from '../../tests/e2e/lib/app.mjs';
import { inPage, bindRecordedGlobalHotkey, openOtherWindowAndSender, stopProcesses } from './globalHotkeyRig.mjs';

const presses = Number(process.argv[2]) || 200;
const warmup = 10;
// Longer than the page's 120 ms duplicate window, as a person would press.
const PRESS_GAP_MS = 150;
const COMBINATION = { page: 'Ctrl+Alt+Y', keysyms: 'Control_L+Alt_L+y' };

function summarise(samples) {
  const sorted = [...samples].sort((a, b) => a - b);
  const at = (q) => sorted[Math.round(q * (sorted.length - 1))];
  return { median: at(0.5), p90: at(0.9), min: sorted[0], max: sorted[sorted.length - 1] };
}

const env = await startEnvironment();
let other;
let sender;
try {
  const app = await env.launch();
  await bindRecordedGlobalHotkey(app, COMBINATION.page);
  const rig = await openOtherWindowAndSender(env);
  ({ other, sender } = rig);
  const { otherId, sentTimes } = rig;

  // The page clock is coarse; a floored reading stands for the middle of its step.
  const resolution = await inPage(app, `
    const seen = new Set(); const until = performance.now() + 100;
    while (performance.now() < until) seen.add(performance.now());
    const values = [...seen].sort((a, b) => a - b); let step = Infinity;
    for (let i = 1; i < values.length; i += 1) step = Math.min(step, values[i] - values[i - 1]);
    return step;`);
  const flooring = Number.isFinite(resolution) ? resolution / 2 : 0;

  async function measure(windowId) {
    env.x11('xdotool', ['windowactivate', '--sync', windowId]);
    if (env.x11('xdotool', ['getactivewindow']).trim() !== windowId) throw new Error(`window ${windowId} did not take the focus`);
    await inPage(app, 'window.__handled.length = 0;');
    const sent = [];
    for (let i = 0; i < presses + warmup; i += 1) {
      sender.stdin.write(`key ${COMBINATION.keysyms}\n`);
      sent.push(Number(BigInt((await sentTimes.next()).value)) / 1e6);
      await delay(PRESS_GAP_MS);
    }
    await waitFor(async () => (await inPage(app, 'return window.__handled.length;')) >= sent.length, 'every press to reach the page');
    const handled = await inPage(app, 'return window.__handled;');
    if (handled.length !== sent.length) throw new Error(`${sent.length} presses fired the handler ${handled.length} times`);
    return summarise(handled.slice(warmup).map((at, i) => at + flooring - sent[warmup + i]));
  }

  const fmt = (v) => `${v.toFixed(2)} ms`;
  const report = (what, s) => console.log(`${what.padEnd(24)} median ${fmt(s.median)}   p90 ${fmt(s.p90)}   min ${fmt(s.min)}   max ${fmt(s.max)}`);
  console.log(`X key press -> page hotkey handler, ${presses} presses each, one handler run per press`);
  report('another window focused', await measure(otherId));
  report('application focused', await measure(mainWindowId(env)));
  console.log(`(page clock resolution ${Number.isFinite(resolution) ? fmt(resolution) : 'unknown'}: a floored reading counts as the middle of its step)`);
} finally {
  stopProcesses(sender, other);
  await env.stop();
}
