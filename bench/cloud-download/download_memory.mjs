// Memory of the web process while cloud downloads run: the resident size
// before, and its peak during a 120 MiB body sent without a length (refused
// at the cap) and during a 40 MiB download (below the cap). Prints figures.
//   node bench/cloud-download/download_memory.mjs
import { createServer } from 'node:http';
import { mkdirSync, mkdtempSync, writeFileSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { startEnvironment, waitFor, delay } from '../../tests/e2e/lib/app.mjs';

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const { manifestKey } = JSON.parse(readFileSync(path.join(repoRoot, 'pellow.conf.json'), 'utf8')).cloud;
const MIB = 1024 * 1024;
// The refused body first, so its peak is not the other's leftover.
const BODIES = { flood: { bytes: 120 * MIB, declared: false }, allowed: { bytes: 40 * MIB, declared: true } };

function scramble(text) {
  const bytes = Buffer.from(text, 'utf8');
  const key = Buffer.from(manifestKey, 'utf8');
  for (let i = 0; i < bytes.length; i += 1) bytes[i] ^= key[i % key.length];
  return bytes.toString('base64');
}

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
const resources = mkdtempSync(path.join(tmpdir(), 'pellow-bench-cloud-'));
const ids = Object.keys(BODIES);
writeFileSync(path.join(resources, 'manifest.encrypted'), scramble(JSON.stringify({
  categories: [{ category: '测试', items: ids.map((id) => ({ id, name: id, file: `${id}.mp3` })) }],
})));
const env = await startEnvironment({ env: { PELLOW_RESOURCE_DIR: resources } });
try {
  mkdirSync(env.configDir, { recursive: true });
  const downloads = ids.map((id) => ({ id: `download-${id}`, sourceCloudId: id, name: id, audioUrl: `${base}${id}.mp3`, originAudioUrl: `${base}${id}.mp3`, downloadStatus: 'failed' }));
  const snapshot = { version: 1, state: { route: 'cloud-sounds' }, cloud: { downloads, downloadedIds: [] } };
  writeFileSync(path.join(env.configDir, 'state.json'), JSON.stringify({ format: 'pellow-desk-store', version: 1, snapshot }));
  const app = await env.launch();
  const status = (id) => app.executeAsyncScript(`const done = arguments[arguments.length - 1];
    import('./js/cloud/cloudState.js').then((m) => done(m.findDownloadByCloudId(arguments[0]).downloadStatus));`, id);
  await waitFor(async () => (await app.executeScript('return document.querySelectorAll("#cloud-wrap [data-cloud-row]").length')) === ids.length, 'the rows', 20000);
  await delay(1000);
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
  rmSync(resources, { recursive: true, force: true });
}
