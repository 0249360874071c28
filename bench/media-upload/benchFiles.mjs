// What the media benchmarks share: files of random bytes, and scripts run in
// the page with its store and board modules at hand.
import { openSync, writeSync, closeSync } from 'node:fs';
import { randomBytes } from 'node:crypto';

export const MB = 1024 * 1024;

export function makeFile(file, bytes) {
  const fd = openSync(file, 'w');
  const chunk = randomBytes(MB);
  for (let left = bytes; left > 0; left -= MB) writeSync(fd, chunk, 0, Math.min(MB, left));
  closeSync(fd);
  return file;
}

// Runs `body` in the page with `store`, `board` and `args` in scope.
export async function inStorePage(session, body, ...args) {
  const answer = await session.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    const args = Array.from(arguments).slice(0, -1);
    Promise.all([import('./js/store/index.js'), import('./js/board/index.js')])
      .then(([store, board]) => (async () => { ${body} })())
      .then((value) => done({ ok: true, value }), (error) => done({ ok: false, error: String(error && error.stack || error) }));`, ...args);
  if (!answer.ok) throw new Error(answer.error);
  return answer.value;
}
