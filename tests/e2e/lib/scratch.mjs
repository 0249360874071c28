// What an end-to-end run makes outside the repository (fixture folders,
// private homes, sound-server folders) and the servers it starts are taken
// back when the test file's process ends: after its tests, when a test or a
// hook failed, and when the runner ends it by a signal. A folder's user may
// remove it earlier; whatever is left is removed at the end.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

const folders = new Set();
const children = new Set();

function removeFolder(dir) {
  try {
    // A process that was just ended may still be writing its last files.
    rmSync(dir, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
  } catch {
    // nothing more can be done at exit
  }
}

// Runs synchronously: it is also the process's `exit` handler.
function takeBackEverything() {
  for (const child of children) {
    if (child.exitCode === null && child.signalCode === null) {
      try {
        child.kill('SIGTERM');
      } catch {
        // already gone
      }
    }
  }
  children.clear();
  for (const dir of folders) removeFolder(dir);
  folders.clear();
}

process.on('exit', takeBackEverything);
for (const [signal, number] of [['SIGINT', 2], ['SIGTERM', 15], ['SIGHUP', 1]]) {
  process.on(signal, () => {
    takeBackEverything();
    process.exit(128 + number);
  });
}

/** A new folder in the temp folder, removed at the latest when the process ends. */
export function makeScratchDir(prefix) {
  const dir = mkdtempSync(path.join(tmpdir(), prefix));
  folders.add(dir);
  return dir;
}

/** Removes a folder made by makeScratchDir now. */
export function removeScratchDir(dir) {
  folders.delete(dir);
  removeFolder(dir);
}

/** A started server or helper process, ended at the latest when the process ends. */
export function endAtExit(child) {
  children.add(child);
  child.once('exit', () => children.delete(child));
  return child;
}
