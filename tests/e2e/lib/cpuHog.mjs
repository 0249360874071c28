// A CPU hog on every core, as a streamer's game and encoder make beside the
// board: the page's timers and media events come late.
import { spawn } from 'node:child_process';
import { availableParallelism } from 'node:os';

export function startCpuHog(seconds = 120) {
  const hog = spawn('stress-ng', ['--cpu', String(availableParallelism()), '--timeout', `${seconds}s`], { stdio: 'ignore' });
  const exited = new Promise((resolve) => hog.once('exit', resolve));
  return {
    runs: () => hog.exitCode === null,
    async stop() {
      hog.kill('SIGTERM');
      await exited;
    },
  };
}
