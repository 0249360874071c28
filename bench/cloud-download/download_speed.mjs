// A 40 MiB cloud download from a server on 127.0.0.1 through the application
// (click to "completed"), beside `curl -o` + `sync` of the same address, with
// the peak resident memory of each process; the end of a download whose
// server sends one byte every 20 s; and the longest wait of a device command
// while four network calls hang. Prints figures.
//   node bench/cloud-download/download_speed.mjs
import { createServer } from 'node:http';
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { waitFor, delay } from '../../tests/e2e/lib/app.mjs';
import { launchWithFailedDownloads } from './cloudBench.mjs';

const MIB = 1024 * 1024;
const BODY = Buffer.alloc(40 * MIB);
for (let i = 0; i < BODY.length; i += 4096) BODY[i] = i & 255;

// The request that hang (music service) get nothing back; the drip gets a byte every 20 s.
const hanging = [];
const server = createServer((req, res) => {
  if (req.url.startsWith('/lx/')) {
    hanging.push(res);
    return;
  }
  const name = path.basename(req.url, '.mp3');
  if (name === 'big') {
    res.writeHead(200, { 'Content-Type': 'audio/mpeg', 'Content-Length': BODY.length }).end(BODY);
  } else if (name === 'drip') {
    res.writeHead(200, { 'Content-Type': 'audio/mpeg', 'Content-Length': 100000 });
    let open = true;
    res.on('close', () => { open = false; });
    const drip = () => {
      if (!open) return;
      res.write(Buffer.from([1]));
      setTimeout(drip, 20000).unref();
    };
    drip();
  } else {
    res.writeHead(404).end();
  }
});
await new Promise((resolve) => { server.listen(0, '127.0.0.1', resolve); });
const base = `http://127.0.0.1:${server.address().port}/`;

// Resident kB by process kind, for the processes started under this run's home folder.
function rssKbByKind(home) {
  const kinds = { native: 0, web: 0, network: 0 };
  for (const pid of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      const comm = readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
      const kind = comm.startsWith('WebKitWebProces') ? 'web' : comm.startsWith('WebKitNetworkPr') ? 'network' : comm === 'pellow-desk' ? 'native' : null;
      if (!kind || !readFileSync(`/proc/${pid}/environ`, 'utf8').split('\0').includes(`HOME=${home}`)) continue;
      const rss = /VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, 'utf8'));
      kinds[kind] += rss ? Number(rss[1]) : 0;
    } catch {
      // the process ended meanwhile
    }
  }
  return kinds;
}
const mib = (kb) => `${(kb / 1024).toFixed(0)} MiB`;

// The anchor: curl straight to a file, then sync; curl's own peak from GNU
// time. Run without blocking: the server lives in this process.
const run = promisify(execFile);
const scratch = mkdtempSync(path.join(tmpdir(), 'pellow-bench-curl-'));
const anchorStart = process.hrtime.bigint();
const { stderr: curlTime } = await run('/usr/bin/time', ['-f', '%M', 'curl', '-s', '-o', path.join(scratch, 'big.mp3'), `${base}big.mp3`]);
await run('sync');
const anchorMs = Number(process.hrtime.bigint() - anchorStart) / 1e6;
const curlPeakKb = Number(curlTime.trim().split('\n').pop());
rmSync(scratch, { recursive: true, force: true });
console.log(`curl -o + sync, 40 MiB: ${anchorMs.toFixed(0)} ms, curl peak ${mib(curlPeakKb)}`);

const ids = ['big', 'drip'];
const { env, app, status, removeResources } = await launchWithFailedDownloads(ids, base, { PELLOW_MUSIC_SEARCH_ENDPOINT: `${base}lx/api/api.php` });
try {
  const before = rssKbByKind(env.home);
  console.log(`before: native ${mib(before.native)}, web ${mib(before.web)}, network ${mib(before.network)}`);

  const peak = { ...before };
  const started = Date.now();
  await app.findElement({ css: '#cloud-wrap [data-cloud-row="big"] [data-cloud-action="download"]' }).click();
  let outcome = '';
  while (Date.now() - started < 120000) {
    const now = rssKbByKind(env.home);
    for (const kind of Object.keys(peak)) peak[kind] = Math.max(peak[kind], now[kind]);
    outcome = await status('big');
    if (outcome === 'completed' || outcome === 'failed') break;
    await delay(20);
  }
  if (outcome !== 'completed') console.log(await app.executeScript('return [...document.querySelectorAll("#toast-container .toast-item")].map((t) => t.textContent)'));
  console.log(`app, 40 MiB: ${outcome} in ${Date.now() - started} ms (click to completed, polled every ~20 ms)`);
  console.log(`peak: native ${mib(peak.native)}, web ${mib(peak.web)}, network ${mib(peak.network)}`);

  const dripStart = Date.now();
  await app.findElement({ css: '#cloud-wrap [data-cloud-row="drip"] [data-cloud-action="download"]' }).click();
  await waitFor(async () => (await status('drip')) === 'failed', 'the dribbling download to end', 120000);
  console.log(`one byte every 20 s: failed after ${((Date.now() - dripStart) / 1000).toFixed(1)} s`);

  // Four network calls that never get an answer, then device commands.
  await app.executeScript(`for (let i = 0; i < 2; i += 1) {
      window.deskHost.invoke('search_music', { keyword: '雨', platform: 'all' }).catch(() => {});
      window.deskHost.invoke('download_music', { keyword: '雨', platform: 'kg', songIndex: 0, quality: '128', filename: 'a.mp3' }).catch(() => {});
    }`);
  await waitFor(() => hanging.length >= 4, 'four hanging requests', 10000);
  let longest = 0;
  for (let i = 0; i < 10; i += 1) {
    const waited = await app.executeAsyncScript(`const done = arguments[arguments.length - 1];
      const t = performance.now();
      window.deskHost.invoke('list_audio_output_devices', {}).then(() => done(performance.now() - t), () => done(performance.now() - t));`);
    longest = Math.max(longest, waited);
  }
  console.log(`device command while four network calls hang: longest wait ${longest.toFixed(1)} ms over 10 calls`);
} finally {
  for (const res of hanging) res.destroy();
  await env.stop();
  server.closeAllConnections?.();
  server.close();
  removeResources();
}
