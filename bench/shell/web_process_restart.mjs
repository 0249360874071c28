// Time from a killed web process to a working board again, three times in a
// row (the native side reloads at most three times a minute): until the new
// page has started and shown its notice, and until a system-wide hotkey press
// handled by the new page has been saved (that includes the 600 ms save
// debounce and up to 800 ms between presses).
// Usage: node bench/shell/web_process_restart.mjs
import { readFileSync, existsSync } from 'node:fs';
import path from 'node:path';
import { startEnvironment, delay, waitFor } from '../../tests/e2e/lib/app.mjs';
import { appProcessId, webProcessId } from '../../tests/e2e/lib/processes.mjs';
import { storeVolumeUpHotkey } from '../../tests/e2e/lib/volumeHotkey.mjs';

const PRESS_EVERY_MS = 800;
const NOTICE = 'page restarted after its process ended; the user was told';
const env = await startEnvironment();
try {
  const app = await env.launch();
  const stateFile = path.join(env.configDir, 'state.json');
  const volume = () => (existsSync(stateFile) ? JSON.parse(readFileSync(stateFile, 'utf8')).snapshot.state.volume : NaN);
  await storeVolumeUpHotkey(app, { step: 5 });
  await waitFor(() => volume() === 50, 'the prepared state');
  const pid = appProcessId(env);
  for (let round = 1; round <= 3; round += 1) {
    const web = webProcessId(pid);
    const before = volume();
    const notices = env.driverLog.join('').split(NOTICE).length - 1;
    const killedAt = performance.now();
    process.kill(web, 'SIGKILL');
    let noticeMs = NaN;
    let pressedAt = 0;
    await waitFor(() => {
      const now = performance.now();
      if (Number.isNaN(noticeMs) && env.driverLog.join('').split(NOTICE).length - 1 > notices) noticeMs = now - killedAt;
      // Presses further apart than the save debounce, so each can be saved.
      if (now - pressedAt >= PRESS_EVERY_MS) {
        pressedAt = now;
        env.x11('xdotool', ['key', 'ctrl+alt+u']);
      }
      return volume() > before;
    }, 'the hotkey to be saved', 60000);
    const savedMs = performance.now() - killedAt;
    console.log(`round ${round}: page back with its notice after ${noticeMs.toFixed(0)} ms; hotkey press saved after ${savedMs.toFixed(0)} ms (of which 600 ms save debounce)`);
    await delay(1500);
  }
} finally {
  await env.stop();
}
