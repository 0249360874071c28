// Memory of the web process while cloud downloads run: the resident size
// before, and its peak during a 120 MiB body sent without a length (refused
// at the cap) and during a 40 MiB download (below the cap). Prints figures.
//   node bench/cloud-download/download_memory.mjs
import { createServer } from 'node:http';
import { readFileSync, readdirSync } from 'node:fs';
import path from 'node:path';
import { delay } from '../../tests/e2e/lib/app.mjs';
import { launchWithFailedDownloads } from './cloudBench.mjs';

const MIB = 1024 * 1024;
// The refused body first, so its peak is not the other's leftover.
const BODIES = { flood: { bytes: 120 * MIB, declared: false }, allowed: { bytes: 40 * MIB, declared: true } };

// Resident kB of every web process started under this run's home folder.
function webProcessRssKb(home) {
  let total = 0;
  for (const pid of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      if (!readFileSync(`/proc/${pid}/comm`, 'utf8').startsWith('WebKitWebProces')) continue;
      if (!readFileSync(`/proc/${pid}/environ`, 'utf8').split('\0').includes(`HOME=${home}`)) continue;
      const rss = /VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, 'utf8'));
      total += rss ? Number(rss[1]) : 0;
    } catch {
      // the process ended meanwhile
    }
  }
  return total;
}

const server = createServer((req, res) => {
  const body = BODIES[path.basename(req.url, '.mp3')];
  if (!body) {
    res.writeHead(404).end();
    return;
  }
  res.writeHead(200, { 'Content-Type': 'audio/mpeg', 'Access-Control-Allow-Origin': '*', ...(body.declared ? { 'Content-Length': body.bytes } : {}) });
  const piece = Buffer.alloc(MIB, 7);
  let sent = 0;
  let closed = false;
  res.on('close', () => { closed = true; });
  const pump = () => {
    while (!closed && sent < body.bytes) {
      sent += piece.length;
      if (!res.write(piece)) {
        res.once('drain', pump);
        return;
      }
    }
    res.end();
  };
  pump();
});
await new Promise((resolve) => { server.listen(0, '127.0.0.1', resolve); });
const base = `http://127.0.0.1:${server.address().port}/`;
const ids = Object.keys(BODIES);
const { env, app, status, removeResources } = await launchWithFailedDownloads(ids, base);
try {
  console.log(`web process before downloads: ${(webProcessRssKb(env.home) / 1024).toFixed(0)} MiB`);
  for (const id of ids) {
    await app.findElement({ css: `#cloud-wrap [data-cloud-row="${id}"] [data-cloud-action="download"]` }).click();
    let peak = 0;
    const started = Date.now();
    while (['downloading', 'failed'].includes(await status(id)) && Date.now() - started < 120000) {
      peak = Math.max(peak, webProcessRssKb(env.home));
      if ((await status(id)) === 'failed' && Date.now() - started > 1000) break;
      await delay(100);
    }
    const outcome = await status(id);
    console.log(`${id} (${BODIES[id].bytes / MIB} MiB, ${BODIES[id].declared ? 'declared' : 'no length'}): ${outcome} in ${((Date.now() - started) / 1000).toFixed(1)} s, web process peak ${(peak / 1024).toFixed(0)} MiB`);
  }
} finally {
  await env.stop();
  server.closeAllConnections?.();
  server.close();
  removeResources();
}
