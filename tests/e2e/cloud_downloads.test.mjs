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
const SOUNDS = { stall: '卡住', declared: '大文件', undeclared: '无长度', restart: '重启', short: '短缺', drip: '滴答', hold: '等待' };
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
    } else if (name === 'short') {
      // Declares 2 MiB, sends 60 % of it and closes.
      res.writeHead(200, { ...headers, 'Content-Length': 2097152 });
      res.end(Buffer.alloc(1258291, 3));
      res.socket?.destroy();
    } else if (name === 'drip' || name === 'hold') {
      // One byte every 20 s ("hold": the test cancels it).
      res.writeHead(200, { ...headers, 'Content-Length': AUDIO.length });
      const drip = () => {
        if (record.closed) return;
        sendSome(res, record, AUDIO.subarray(record.sent, record.sent + 1));
        setTimeout(drip, 20000).unref();
      };
      drip();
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
  await waitFor(async () => (await app.executeScript('return document.querySelectorAll("#cloud-wrap [data-cloud-row]").length')) === Object.keys(SOUNDS).length, 'the cloud rows', 20000);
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

const miscFiles = () => {
  const misc = path.join(env.configDir, 'media', 'misc');
  return existsSync(misc) ? readdirSync(misc).filter((name) => !name.endsWith('restart.mp3')) : [];
};

test('fewer bytes than the declared length is a failed download, and nothing is kept', async () => {
  await clickRetry('short');
  await waitFor(async () => (await lastButton('short')) === '重试', 'the refusal', 20000);
  assert.ok((await toasts()).includes('"短缺" 下载失败：文件不完整：只收到 1258291 / 2097152 字节，请重试。'), JSON.stringify(await toasts()));
  assert.deepEqual(miscFiles(), []);
  assert.equal(storedEntry('short')?.downloadStatus, 'failed');
});

test('a server that sends one byte every 20 s fails in bounded time under the product limits', async () => {
  // Every byte comes before the 30 s stall limit would strike: only the speed floor ends it.
  const started = Date.now();
  await clickRetry('drip');
  await waitFor(async () => (await lastButton('drip')) === '重试', 'the speed floor to end the download', 60000);
  const took = Date.now() - started;
  assert.ok(took < 45000, `ended after ${took} ms`);
  assert.ok((await toasts()).includes('"滴答" 下载失败：下载速度过慢，已停止下载，请稍后重试。'), JSON.stringify(await toasts()));
  await waitFor(() => traffic.drip.closed, 'the application to hang up', 5000);
});

test('a running download is cancelled from the download list, which then says so', async () => {
  await app.findElement({ css: '#cloud-wrap [data-cloud-action="toggle-popover"]' }).click();
  await clickRetry('hold');
  const cancel = '#cloud-wrap [data-cloud-action="cancel-download"][data-cloud-id="hold"]';
  await waitFor(async () => (await app.executeScript(`return !!document.querySelector('${cancel}')`)), 'the cancel control', 10000);
  assert.equal(await app.executeScript(`return document.querySelector('${cancel}').textContent`), '取消下载');
  const asked = Date.now();
  await app.findElement({ css: cancel }).click();
  await waitFor(async () => (await lastButton('hold')) === '重试', 'the cancel to end the download', 10000);
  assert.ok(Date.now() - asked < 5000);
  assert.ok((await toasts()).includes('已取消下载 "等待"。'));
  const rows = await app.executeScript('return [...document.querySelectorAll("#cloud-wrap .cloud-popover-item")].map((r) => r.textContent)');
  assert.ok(rows.some((row) => row.includes('等待') && row.includes('失败：已取消下载。')), JSON.stringify(rows));
  await waitFor(() => traffic.hold.closed, 'the application to hang up', 5000);
  assert.deepEqual(miscFiles(), []);
});

test('a re-download awaited by a press and the cloud restore of a bundle end within the stall limit', async () => {
  await setStallLimit(1500);
  const timed = await app.executeAsyncScript(`const done = arguments[arguments.length - 1];
    const address = arguments[0];
    Promise.all([import('./js/cloud/redownload.js'), import('./js/share/importPayload.js')]).then(async ([cloud, share]) => {
      const out = {};
      let started = Date.now();
      try { await cloud.redownloadCloudItemToLocal({ name: '卡住', src: 'cloud://stall', originAudioUrl: address }, 'sound'); out.press = 'no error'; }
      catch (error) { out.press = String(error.message); }
      out.pressMs = Date.now() - started;
      started = Date.now();
      try { await share.restoreShareCloudPayload({ name: '卡住', cloud: { sourceCloudId: 'stall', cloudUrl: address } }, 'sound'); out.bundle = 'no error'; }
      catch (error) { out.bundle = String(error.message); }
      out.bundleMs = Date.now() - started;
      done(out);
    });`, `${base}stall.mp3`);
  await setStallLimit(0);
  // The press's download has the stall limit as its whole deadline, which strikes first.
  assert.equal(timed.press, 'cloud_restore_failed:下载超时，已停止下载，请稍后重试。');
  assert.equal(timed.bundle, '下载 卡住 失败：连接已中断：2 秒未收到数据，请重试。');
  assert.ok(timed.pressMs < 5000 && timed.bundleMs < 5000, JSON.stringify(timed));
  assert.deepEqual(miscFiles(), []);
  const sounds = path.join(env.configDir, 'media', 'sounds');
  assert.deepEqual(existsSync(sounds) ? readdirSync(sounds) : [], []);
});
