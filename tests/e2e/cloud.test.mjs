// The cloud library in real WebKit: the native reader hands over the
// scrambled manifest from the resource folder, the page unscrambles it and
// lists its sounds, and a download streams a file from a local content
// server into the media folder.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { mkdirSync, writeFileSync, readFileSync, readdirSync, existsSync, rmSync } from 'node:fs';
import path from 'node:path';
import { scramble } from './lib/cloudManifest.mjs';
import { startEnvironment, waitFor } from './lib/app.mjs';
import { makeScratchDir } from './lib/scratch.mjs';



const AUDIO = Buffer.from(Array.from({ length: 4096 }, (_, i) => i % 251));
const MANIFEST = {
  categories: [
    { category: '欢呼', items: [
      { id: 'e1', name: '掌声', file: 'cheer/clap.mp3', durationSeconds: 3 },
      { id: 'e2', name: '<b>口哨</b>', file: 'cheer/whistle.mp3', durationText: '0:07' },
    ] },
  ],
};

let env;
let app;
let server;
let audioUrl;
let resources;
const served = [];

before(async () => {
  server = createServer((req, res) => {
    served.push(req.url);
    if (req.url !== '/clap.mp3') {
      res.writeHead(404, { 'Access-Control-Allow-Origin': '*' }).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': 'audio/mpeg', 'Content-Length': AUDIO.length, 'Access-Control-Allow-Origin': '*' });
    res.end(AUDIO);
  });
  await new Promise((resolve) => { server.listen(0, '127.0.0.1', resolve); });
  audioUrl = `http://127.0.0.1:${server.address().port}/clap.mp3`;
  resources = makeScratchDir('pellow-cloud-res-');
  writeFileSync(path.join(resources, 'manifest.encrypted'), scramble(JSON.stringify(MANIFEST)));
  env = await startEnvironment({ env: { PELLOW_RESOURCE_DIR: resources } });
  // A download of 掌声 that failed earlier, pointing at the local server:
  // the row's button restarts that same entry.
  mkdirSync(env.configDir, { recursive: true });
  const snapshot = {
    version: 1,
    state: { route: 'cloud-sounds' },
    cloud: {
      activeCategory: 'hot',
      downloads: [{ id: 'download-e1-beef', sourceCloudId: 'e1', name: '掌声', audioUrl, originAudioUrl: audioUrl, downloadStatus: 'failed' }],
      downloadedIds: [],
    },
  };
  writeFileSync(path.join(env.configDir, 'state.json'), JSON.stringify({ format: 'pellow-desk-store', version: 1, snapshot }));
  app = await env.launch();
});

after(async () => {
  await env?.stop();
  server?.close();
  if (resources) rmSync(resources, { recursive: true, force: true });
});

const rowTexts = () => app.executeScript(`
  return Array.from(document.querySelectorAll('#cloud-wrap [data-cloud-row]'), (row) => [
    row.getAttribute('data-cloud-row'), row.querySelector('.cloud-name').textContent, row.querySelector('.cloud-duration').textContent,
  ]);`);

test('the manifest from the resource folder is unscrambled and listed as text', async () => {
  await waitFor(async () => (await rowTexts()).length === 2, 'the cloud rows', 20000);
  assert.deepEqual(await rowTexts(), [['e1', '掌声', '00:03'], ['e2', '<b>口哨</b>', '0:07']]);
  const menu = await app.executeScript(`return Array.from(document.querySelectorAll('#cloud-wrap [data-cloud-category]'), (b) => b.textContent.replace(/\\s+/g, ' ').trim());`);
  assert.deepEqual(menu, ['热 热门推荐 2', '呼 欢呼 2']);
  assert.equal(await app.executeScript('return document.querySelector("#cloud-wrap b")'), null);
});

test('downloading a sound saves its bytes in the media folder and marks it downloaded', async () => {
  await app.executeScript('document.querySelector(\'#cloud-wrap [data-cloud-action="download"][data-cloud-id="e1"]\').click();');
  const buttonText = () => app.executeScript(`
    const b = document.querySelector('#cloud-wrap [data-cloud-row="e1"] .cloud-actions button:last-child');
    return b ? b.textContent : '';`);
  await waitFor(async () => (await buttonText()) === '已下载', 'the download to complete', 20000);
  assert.ok(served.includes('/clap.mp3'));
  const misc = path.join(env.configDir, 'media', 'misc');
  const files = existsSync(misc) ? readdirSync(misc).filter((name) => name.endsWith('clap.mp3')) : [];
  assert.equal(files.length, 1);
  assert.deepEqual(readFileSync(path.join(misc, files[0])), AUDIO);
  // The list and the downloaded ids reach the state file.
  const stateFile = path.join(env.configDir, 'state.json');
  await waitFor(() => {
    const cloud = JSON.parse(readFileSync(stateFile, 'utf8')).snapshot.cloud;
    return cloud.downloadedIds.includes('e1') && cloud.downloads.length === 1 && cloud.downloads[0].downloadStatus === 'completed';
  }, 'the download to be stored', 10000);
  const stored = JSON.parse(readFileSync(stateFile, 'utf8')).snapshot.cloud.downloads[0];
  assert.equal(stored.id, 'download-e1-beef');
  assert.equal(stored.mediaPath, `misc/${files[0]}`);
});
