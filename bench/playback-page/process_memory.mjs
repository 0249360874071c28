// Memory of a process and everything it started (the web view's processes
// included), read from /proc.
import { readdirSync, readFileSync } from 'node:fs';

function readOr(file, fallback = '') {
  try {
    return readFileSync(file, 'utf8');
  } catch {
    return fallback;
  }
}

function parentOf(pid) {
  const stat = readOr(`/proc/${pid}/stat`);
  const after = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
  return Number(after[1]);
}

export function processTree(rootPid) {
  const pids = readdirSync('/proc').filter((name) => /^\d+$/.test(name)).map(Number);
  const children = new Map();
  for (const pid of pids) {
    const parent = parentOf(pid);
    if (!children.has(parent)) children.set(parent, []);
    children.get(parent).push(pid);
  }
  const tree = [];
  const queue = [rootPid];
  while (queue.length) {
    const pid = queue.shift();
    tree.push(pid);
    queue.push(...(children.get(pid) || []));
  }
  return tree;
}

// { rss, pss } in MB over the tree.
export function treeMemory(rootPid) {
  let rss = 0;
  let pss = 0;
  for (const pid of processTree(rootPid)) {
    const rollup = readOr(`/proc/${pid}/smaps_rollup`);
    rss += Number(/^Rss:\s+(\d+)/m.exec(rollup)?.[1] || 0);
    pss += Number(/^Pss:\s+(\d+)/m.exec(rollup)?.[1] || 0);
  }
  return { rss: rss / 1024, pss: pss / 1024 };
}

// The running process of this binary on this X display.
export function findProcess(binary, display) {
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    const cmd = readOr(`/proc/${name}/cmdline`).split('\0');
    if (cmd[0] !== binary) continue;
    if (readOr(`/proc/${name}/environ`).split('\0').includes(`DISPLAY=${display}`)) return Number(name);
  }
  return null;
}
