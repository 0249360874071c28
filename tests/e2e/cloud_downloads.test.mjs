// Cloud downloads in real WebKit against a content server on 127.0.0.1 that
// can stall, send too much with or without saying so, and hold a download
// while the application restarts.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { mkdirSync, writeFileSync, readFileSync, readdirSync, existsSync, rmSync } from 'node:fs';
import path from 'node:path';
import { scramble } from './lib/cloudManifest.mjs';
import { startEnvironment, waitFor, delay } from './lib/app.mjs';
import { makeScratchDir } from './lib/scratch.mjs';



const MIB = 1024 * 1024;
const AUDIO = Buffer.from(Array.from({ length: 200000 }, (_, i) => (i * 7) % 256));
const SOUNDS = { stall: '卡住', declared: '大文件', undeclared: '无长度', restart: '重启' };
const MANIFEST = {
  categories: [{ category: '测试', items: Object.entries(SOUNDS).map(([id, name]) => ({ id, name, file: `${id}.mp3`, durationSeconds: 2 })) }],
};

let env;
let app;
let server;
let base;
let resources;
// What the server did per path: bytes written and whether the client hung up.
const traffic = {};
let holdRestart = true;

function note(name) {
  traffic[name] ??= { sent: 0, closed: false };
  return traffic[name];
}

function sendSome(res, record, bytes) {
  res.write(bytes);
  record.sent += bytes.length;
}

before(async () => {
  server = createServer((req, res) => {
    const name = path.basename(req.url, '.mp3');
    const record = note(name);
    res.on('close', () => { record.closed = true; });
    const headers = { 'Content-Type': 'audio/mpeg', 'Access-Control-Allow-Origin': '*' };
    if (name === 'stall') {
      // A first piece, then silence with the connection kept open.
      res.writeHead(200, { ...headers, 'Content-Length': AUDIO.length });
      sendSome(res, record, AUDIO.subarray(0, 4000));
    } else if (name === 'declared') {
      res.writeHead(200, { ...headers, 'Content-Length': 60 * MIB });
      sendSome(res, record, Buffer.alloc(64 * 1024));
    } else if (name === 'undeclared') {
      // 120 MiB in 1 MiB pieces, no length: only the running count can stop it.
      res.writeHead(200, headers);
      const piece = Buffer.alloc(MIB, 1);
      const pump = () => {
        while (!record.closed && record.sent < 120 * MIB) {
          record.sent += piece.length;
          if (!res.write(piece)) {
            res.once('drain', pump);
            return;
          }
        }
        res.end();
      };
      pump();
    } else if (name === 'restart') {
      res.writeHead(200, { ...headers, 'Content-Length': AUDIO.length });
      if (holdRestart) sendSome(res, record, AUDIO.subarray(0, 1000));
      else res.end(AUDIO);
    } else {
      res.writeHead(404, headers).end();
    }
  });
  server.keepAliveTimeout = 1;
  await new Promise((resolve) => { server.listen(0, '127.0.0.1', resolve); });
  base = `http://127.0.0.1:${server.address().port}/`;
  resources = makeScratchDir('pellow-cloud-dl-');
  writeFileSync(path.join(resources, 'manifest.encrypted'), scramble(JSON.stringify(MANIFEST)));
  env = await startEnvironment({ env: { PELLOW_RESOURCE_DIR: resources } });
  mkdirSync(env.configDir, { recursive: true });
  // Earlier failed downloads of every sound, pointing at the local server:
  // each row's "重试" starts that entry again.
  const downloads = Object.entries(SOUNDS).map(([id, name]) => ({
    id: `download-${id}`, sourceCloudId: id, name, audioUrl: `${base}${id}.mp3`, originAudioUrl: `${base}${id}.mp3`, downloadStatus: 'failed',
  }));
  const snapshot = { version: 1, state: { route: 'cloud-sounds' }, cloud: { activeCategory: 'hot', downloads, downloadedIds: [] } };
  writeFileSync(path.join(env.configDir, 'state.json'), JSON.stringify({ format: 'pellow-desk-store', version: 1, snapshot }));
  await launch();
});

after(async () => {
  await env?.stop();
  server?.closeAllConnections?.();
  server?.close();
  if (resources) rmSync(resources, { recursive: true, force: true });
});

async function launch() {
  app = await env.launch();
  await waitFor(async () => (await app.executeScript('return document.querySelectorAll("#cloud-wrap [data-cloud-row]").length')) === 4, 'the cloud rows', 20000);
}

const stateFile = () => path.join(env.configDir, 'state.json');
const storedEntry = (id) => JSON.parse(readFileSync(stateFile(), 'utf8')).snapshot.cloud.downloads.find((e) => e.sourceCloudId === id);
const lastButton = (id) => app.executeScript(`
  const row = [...document.querySelectorAll('#cloud-wrap [data-cloud-row]')].find((r) => r.getAttribute('data-cloud-row') === arguments[0]);
  const b = row && row.querySelector('.cloud-actions button:last-child');
  return b ? b.textContent : '';`, id);
const toasts = () => app.executeScript('return [...document.querySelectorAll("#toast-container .toast-item")].map((t) => t.textContent)');
const clickRetry = (id) => app.findElement({ css: `#cloud-wrap [data-cloud-row="${id}"] [data-cloud-action="download"]` }).click();

async function setStallLimit(ms) {
  await app.executeAsyncScript(`const done = arguments[arguments.length - 1];
    import('./js/cloud/downloadLimits.js').then((m) => { m.setDownloadStallMsForTest(arguments[0]); done(); });`, ms);
}

test('a server that stops sending: the download fails after the stall limit and the row offers a retry', async () => {
  await setStallLimit(1500);
  assert.equal(await lastButton('stall'), '重试');
  await clickRetry('stall');
  await waitFor(async () => (await lastButton('stall')) === '2%', 'the first piece to show', 10000);
  await waitFor(async () => (await lastButton('stall')) === '重试', 'the stall to end the download', 10000);
  assert.ok((await toasts()).includes('"卡住" 下载失败：连接已中断：2 秒未收到数据，请重试。'));
  await waitFor(() => traffic.stall.closed, 'the page to hang up', 5000);
  await setStallLimit(0);
});

test('a declared length above 50 MiB is refused before the body is read', async () => {
  await clickRetry('declared');
  await waitFor(async () => (await lastButton('declared')) === '重试', 'the refusal', 10000);
  assert.ok((await toasts()).includes('"大文件" 下载失败：文件超过 50 MB 上限，已停止下载。'));
  await waitFor(() => traffic.declared.closed, 'the page to hang up', 5000);
});

test('a body without a length is cut off once the count passes 50 MiB, and nothing is saved', async () => {
  await clickRetry('undeclared');
  await waitFor(async () => (await lastButton('undeclared')) === '重试', 'the refusal', 60000);
  assert.ok((await toasts()).includes('"无长度" 下载失败：文件超过 50 MB 上限，已停止下载。'));
  await waitFor(() => traffic.undeclared.closed, 'the page to hang up', 5000);
  assert.ok(traffic.undeclared.sent < 120 * MIB, `the server sent ${traffic.undeclared.sent} bytes`);
  const misc = path.join(env.configDir, 'media', 'misc');
  assert.deepEqual(existsSync(misc) ? readdirSync(misc) : [], []);
});

test('a download cut off by a restart comes back failed, and its retry completes', async () => {
  await clickRetry('restart');
  await waitFor(async () => (await lastButton('restart')) === '1%', 'the download to run', 10000);
  await waitFor(() => storedEntry('restart')?.downloadStatus === 'downloading', 'the running download to be stored', 10000);
  await env.quit(app);
  holdRestart = false;
  await launch();
  assert.equal(await lastButton('restart'), '重试');
  assert.equal(await app.executeAsyncScript(`const done = arguments[arguments.length - 1];
    import('./js/cloud/cloudState.js').then((m) => done(m.findDownloadByCloudId('restart').downloadStatus));`), 'failed');
  await clickRetry('restart');
  await waitFor(async () => (await lastButton('restart')) === '已下载', 'the retry to complete', 20000);
  const misc = path.join(env.configDir, 'media', 'misc');
  const files = readdirSync(misc).filter((name) => name.endsWith('restart.mp3'));
  assert.equal(files.length, 1);
  assert.deepEqual(readFileSync(path.join(misc, files[0])), AUDIO);
  await waitFor(() => storedEntry('restart')?.downloadStatus === 'completed', 'the completed download to be stored', 10000);
  await delay(10);
});
