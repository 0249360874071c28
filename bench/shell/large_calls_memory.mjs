// Resident memory of the native process around nine calls of about 100 MB
// each (argument or answer text): store saves holding a 100 MB text, media
// saves of 25 MB sent as number arrays (~90 MB of text), byte reads of a 25 MB
// file (~90 MB answers of numbers) and Base64 reads of a 75 MB file (100 MB
// answers).
// Usage: node bench/shell/large_calls_memory.mjs   (PELLOW_BINARY=... for another build)
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { randomBytes } from 'node:crypto';
import { startEnvironment, delay } from '../../tests/e2e/lib/app.mjs';
import { appProcessId, memoryKb } from '../../tests/e2e/lib/processes.mjs';

const mb = (kb) => `${(kb / 1024).toFixed(0)} MB`;
const env = await startEnvironment();
try {
  const app = await env.launch();
  await app.manage().setTimeouts({ script: 600000 });
  await delay(2000);
  const pid = appProcessId(env);
  const file = path.join(env.home, 'big.mp3');
  writeFileSync(file, randomBytes(75 * 1024 * 1024));
  const small = path.join(env.home, 'small.mp3');
  writeFileSync(small, randomBytes(25 * 1024 * 1024));
  const call = (body) => app.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    const [file, small] = arguments;
    (async () => { ${body} })().then(() => done('ok'), (e) => done(String(e).slice(0, 200)));`, file, small);
  const kinds = {
    store: ['save_app_store 100 MB', `await window.deskHost.invoke('save_app_store', { request: { snapshot: { blob: 'x'.repeat(100e6) } } });`],
    media: ['save_media_asset 25 MB', `await window.deskHost.invoke('save_media_asset', { request: { kind: 'misc', filename: 'b.bin', bytes: Array.from({ length: 25e6 }, (_, i) => i & 255) } });`],
    bytes: ['read_audio_file_bytes 25 MB', `const a = await window.deskHost.invoke('read_audio_file_bytes', { request: { path: small } }); if (a.length !== 25 * 1024 * 1024) throw new Error('short');`],
    base64: ['read_audio_file_base64 75 MB', `const a = await window.deskHost.invoke('read_audio_file_base64', { request: { path: file } }); if (a.base64.length < 1e8) throw new Error('short');`],
  };
  const calls = ['store', 'media', 'bytes', 'base64', 'store', 'media', 'bytes', 'base64', 'bytes'].map((kind) => kinds[kind]);
  const start = memoryKb(pid);
  console.log(`binary ${process.env.PELLOW_BINARY || 'build/pellow-desk'}`);
  console.log(`start: rss ${mb(start.rss)}`);
  for (const [i, [name, body]] of calls.entries()) {
    const answer = await call(body);
    if (answer !== 'ok') throw new Error(`${name}: ${answer}`);
    await delay(1000);
    const m = memoryKb(pid);
    console.log(`${i + 1}. ${name.padEnd(30)} rss after ${mb(m.rss).padStart(8)}   peak so far ${mb(m.peak)}`);
  }
  // Freed script values of the native side's JavaScript context go back with
  // its next collection; sample for a while.
  for (let second = 5; second <= 30; second += 5) {
    await delay(5000);
    console.log(`  ${second} s later: rss ${mb(memoryKb(pid).rss)}`);
  }
  const end = memoryKb(pid);
  console.log(`after nine calls: rss ${mb(end.rss)} (start ${mb(start.rss)}), peak ${mb(end.peak)}`);
  // Restore a small state file for anyone reusing the folder.
  await call(`await window.deskHost.invoke('save_app_store', { request: { snapshot: null } });`);
} finally {
  await env.stop();
}
