// The application's processes on an environment's display, read from /proc:
// the native process and the web process it started.
import { readdirSync, readFileSync } from 'node:fs';

function processIds() {
  return readdirSync('/proc').filter((name) => /^\d+$/.test(name)).map(Number);
}

function readProc(pid, file) {
  try {
    return readFileSync(`/proc/${pid}/${file}`, 'utf8');
  } catch {
    return '';
  }
}

function parentOf(pid) {
  // The command name in "pid (comm) state ppid ..." may hold blanks.
  const stat = readProc(pid, 'stat');
  const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
  return Number(fields[1]);
}

/** The native process of the application started on this environment's display. */
export function appProcessId(env) {
  for (const pid of processIds()) {
    if (readProc(pid, 'comm').trim() !== 'pellow-desk') continue;
    if (readProc(pid, 'environ').split('\0').includes(`DISPLAY=${env.display}`)) return pid;
  }
  return null;
}

/** The web process rendering the application's page (a child of the native process). */
export function webProcessId(appPid) {
  const children = processIds().filter((pid) => parentOf(pid) === appPid);
  return children.find((pid) => readProc(pid, 'comm').trim().startsWith('WebKitWebProces')) ?? null;
}

/** Resident and peak resident memory of a process, in kilobytes. */
export function memoryKb(pid) {
  const status = readProc(pid, 'status');
  const field = (name) => Number(new RegExp(`^${name}:\\s+(\\d+)`, 'm').exec(status)?.[1] ?? NaN);
  return { rss: field('VmRSS'), peak: field('VmHWM') };
}
