// Resident memory of every process of one running application (the program,
// its web and network processes), sampled while a piece of work runs.
import { readdirSync, readFileSync } from 'node:fs';
import { performance } from 'node:perf_hooks';

// Every process started with this run's home folder, except the WebDriver
// server that started them and the display.
export function applicationProcesses(home) {
  const pids = [];
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const environ = readFileSync(`/proc/${name}/environ`, 'latin1').split('\0');
      const comm = readFileSync(`/proc/${name}/comm`, 'utf8').trim();
      if (environ.includes(`HOME=${home}`) && comm !== 'WebKitWebDriver' && !comm.startsWith('Xvfb')) pids.push({ pid: name, comm });
    } catch {
      // gone or not ours
    }
  }
  return pids;
}

function residentKib(pid) {
  try {
    const match = /VmRSS:\s+(\d+) kB/.exec(readFileSync(`/proc/${pid}/status`, 'utf8'));
    return match ? Number(match[1]) : 0;
  } catch {
    return 0;
  }
}

function sampleTotal(processes) {
  const each = Object.fromEntries(processes.map(({ pid, comm }) => [`${comm}(${pid})`, residentKib(pid)]));
  return { total: Object.values(each).reduce((a, b) => a + b, 0), each };
}

// Runs `work` while sampling every 20 ms; answers its result, the time taken
// and the peaks (whole application and per process) above the baseline.
export async function measured(processes, work) {
  const baseline = sampleTotal(processes);
  let peak = baseline;
  const peakEach = { ...baseline.each };
  const timer = setInterval(() => {
    const now = sampleTotal(processes);
    if (now.total > peak.total) peak = now;
    for (const [key, value] of Object.entries(now.each)) peakEach[key] = Math.max(peakEach[key] ?? 0, value);
  }, 20);
  const started = performance.now();
  const result = await work();
  const took = performance.now() - started;
  clearInterval(timer);
  const growth = Object.fromEntries(Object.entries(peakEach).map(([key, value]) => [key, Math.round((value - baseline.each[key]) / 1024)]));
  return { result, took, baselineMib: baseline.total / 1024, peakMib: peak.total / 1024, growth };
}
