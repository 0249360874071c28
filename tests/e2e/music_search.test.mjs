// Online music search, download and the cloud manifest through the real
// application: the page calls the native commands, which talk to a music
// service played here by a local HTTP server on 127.0.0.1.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { startEnvironment, invoke } from './lib/app.mjs';

const AUDIO = Buffer.from('ID3-fake-song-bytes');
let service;
let env;
let app;
const requests = [];

function startService() {
  return new Promise((resolve) => {
    const server = createServer((req, res) => {
      requests.push(req.url);
      const url = new URL(req.url, 'http://127.0.0.1');
      if (url.pathname === '/song.mp3') {
        res.writeHead(200, { 'Content-Type': 'audio/mpeg' });
        res.end(AUDIO);
        return;
      }
      res.writeHead(200, { 'Content-Type': 'application/json' });
      if (url.searchParams.has('g')) {
        const source = url.searchParams.get('source');
        res.end(JSON.stringify({ code: 200, data: { songs: [{ n: 4, name: `歌-${source}`, singer: '歌手' }] } }));
      } else {
        res.end(JSON.stringify({ code: 200, data: { play_url: `http://127.0.0.1:${server.address().port}/song.mp3` } }));
      }
    });
    server.listen(0, '127.0.0.1', () => resolve(server));
  });
}

before(async () => {
  service = await startService();
  const endpoint = `http://127.0.0.1:${service.address().port}/lx/api/api.php`;
  env = await startEnvironment({ env: { PELLOW_MUSIC_SEARCH_ENDPOINT: endpoint } });
  app = await env.launch();
});

after(async () => {
  await env?.stop();
  service?.close();
});

test('a search over every platform answers each platform once and in order', async () => {
  requests.length = 0;
  const answer = await invoke(app, 'search_music', { keyword: '夜 曲', platform: 'all' });
  assert.equal(answer.ok, true, answer.error);
  assert.deepEqual(answer.value.map((r) => [r.name, r.platform, r.index, r.sourceId]), [
    ['歌-kg', 'kg', 4, 'xinghai'],
    ['歌-qq', 'tx', 4, 'xinghai'],
    ['歌-migu', 'mg', 4, 'xinghai'],
  ]);
  assert.deepEqual(requests, ['kg', 'qq', 'migu'].map((s) => `/lx/api/api.php?source=${s}&msg=%E5%A4%9C%20%E6%9B%B2&n=0&g=20`));
});

test('a blank keyword is refused with the page text', async () => {
  const answer = await invoke(app, 'search_music', { keyword: '   ', platform: 'kg' });
  assert.deepEqual(answer, { ok: false, error: '搜索关键词不能为空' });
});

test('a download lands in the bgm media folder under a cleaned name', async () => {
  const answer = await invoke(app, 'download_music', { keyword: '夜曲', platform: 'tx', songIndex: 4, quality: '320', filename: '../夜曲.mp3' });
  assert.equal(answer.ok, true, answer.error);
  assert.match(answer.value.mediaPath, /^bgm\/\d+-[^/]*夜曲\.mp3$/);
  assert.equal(path.dirname(answer.value.filePath), path.join(env.configDir, 'media', 'bgm'));
  assert.deepEqual(readFileSync(answer.value.filePath), AUDIO);
});

test('the cloud manifest is read from the resources as Base64 text', async () => {
  const answer = await invoke(app, 'read_cloud_manifest_encrypted');
  assert.equal(answer.ok, true, answer.error);
  assert.match(answer.value, /^[A-Za-z0-9+/]+=*$/);
  assert.ok(answer.value.length > 1000);
});
