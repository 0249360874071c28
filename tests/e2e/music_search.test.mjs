// Online music search and download through the real application: the page
// and its modal call the native commands, which talk to a music service
// played here by a local HTTP server on 127.0.0.1; a downloaded song is
// played from the playlist and heard at a PulseAudio null sink.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { Key } from 'selenium-webdriver';
import { startEnvironment, invoke, waitFor, delay } from './lib/app.mjs';
import * as rig from '../../bench/playback-page/audioRig.mjs';

const AUDIO = Buffer.from('ID3-fake-song-bytes');
const SIXTY_MB = 60 * 1024 * 1024;
// Songs of each platform (by the service's source name); each song's audio is
// a tone of its own frequency.
const CATALOGUE = {
  kg: [{ n: 0, name: '晴天', singer: '歌手甲', album: '叶惠美', frequency: 500 }, { n: 1, name: '夜曲', singer: '歌手乙', frequency: 700 }],
  qq: [{ n: 0, name: '稻香', singer: '歌手丙', frequency: 900 }],
  migu: [],
};
let service;
let pulse;
let env;
let app;
let fixtures;
const songFiles = {};
const requests = [];
const stalled = new Set();

// The link answer for a download request, by the keyword it carries.
function linkAnswer(url, port) {
  const keyword = url.searchParams.get('msg');
  if (keyword === 'busy') return { code: 503, msg: '请求频率过高，请稍后再试' };
  if (keyword === 'gone') return { code: 404, msg: '歌曲不存在' };
  if (keyword === 'huge') return { code: 200, data: { play_url: `http://127.0.0.1:${port}/huge.mp3` } };
  if (keyword === 'fake') return { code: 200, data: { play_url: `http://127.0.0.1:${port}/song.mp3` } };
  const song = CATALOGUE[url.searchParams.get('source')]?.find((s) => String(s.n) === url.searchParams.get('n'));
  if (!song) return { code: 404, msg: '歌曲不存在' };
  return { code: 200, data: { play_url: `http://127.0.0.1:${port}/tone/${song.frequency}.mp3` } };
}

function startService() {
  return new Promise((resolve) => {
    const server = createServer((req, res) => {
      requests.push(req.url);
      const url = new URL(req.url, 'http://127.0.0.1');
      const port = server.address().port;
      if (url.pathname === '/song.mp3') {
        res.writeHead(200, { 'Content-Type': 'audio/mpeg' });
        res.end(AUDIO);
        return;
      }
      if (url.pathname.startsWith('/tone/')) {
        res.writeHead(200, { 'Content-Type': 'audio/mpeg' });
        res.end(readFileSync(songFiles[path.basename(url.pathname, '.mp3')]));
        return;
      }
      if (url.pathname === '/huge.mp3') {
        // Promises 60 MB, sends a little and then nothing.
        res.writeHead(200, { 'Content-Type': 'audio/mpeg', 'Content-Length': String(SIXTY_MB) });
        res.write(Buffer.alloc(1024));
        stalled.add(res);
        return;
      }
      res.writeHead(200, { 'Content-Type': 'application/json' });
      if (url.searchParams.has('g')) {
        const source = url.searchParams.get('source');
        const songs = url.searchParams.get('msg') === 'x'
          ? [{ n: 4, name: `歌-${source}`, singer: '歌手' }]
          : CATALOGUE[source].map(({ frequency, ...song }) => song);
        res.end(JSON.stringify({ code: 200, data: { songs } }));
      } else {
        res.end(JSON.stringify(linkAnswer(url, port)));
      }
    });
    server.listen(0, '127.0.0.1', () => resolve(server));
  });
}

before(async () => {
  fixtures = rig.makeTempDir('pellow-music-search-');
  for (const songs of Object.values(CATALOGUE)) {
    for (const { frequency } of songs) {
      songFiles[frequency] = rig.makeTone(path.join(fixtures, `${frequency}.mp3`), { frequency, seconds: 3, amplitude: 0.3 });
    }
  }
  service = await startService();
  pulse = await rig.startPulse();
  const endpoint = `http://127.0.0.1:${service.address().port}/lx/api/api.php`;
  env = await startEnvironment({ env: { ...pulse.env, PELLOW_MUSIC_SEARCH_ENDPOINT: endpoint } });
  app = await env.launch();
  await waitFor(async () => app.executeAsyncScript(
    'const done = arguments[0]; import("./js/store/index.js").then((s) => done(s.storeRuntime.ready), () => done(false));',
  ), 'the store to load');
  await waitFor(async () => (await app.findElements({ css: '[data-route="bg-music"]' })).length > 0, 'the sidebar');
  await app.findElement({ css: '[data-route="bg-music"]' }).click();
  // Every toast shown, kept after it fades.
  await app.executeScript(`
    window.__toasts = [];
    new MutationObserver((records) => {
      for (const r of records) for (const n of r.addedNodes) if (n.classList?.contains('toast-item')) window.__toasts.push(n.textContent);
    }).observe(document.getElementById('toast-container'), { childList: true });`);
});

after(async () => {
  for (const res of stalled) res.destroy();
  await env?.stop();
  await pulse?.stop();
  service?.close();
});

// ---- native commands ----------------------------------------------------

test('a search over every platform answers each platform once and in order', async () => {
  requests.length = 0;
  const answer = await invoke(app, 'search_music', { keyword: 'x', platform: 'all' });
  assert.equal(answer.ok, true, answer.error);
  assert.deepEqual(answer.value.map((r) => [r.name, r.platform, r.index, r.sourceId]), [
    ['歌-kg', 'kg', 4, 'xinghai'],
    ['歌-qq', 'tx', 4, 'xinghai'],
    ['歌-migu', 'mg', 4, 'xinghai'],
  ]);
  assert.deepEqual(requests, ['kg', 'qq', 'migu'].map((s) => `/lx/api/api.php?source=${s}&msg=x&n=0&g=20`));
});

test('a blank keyword is refused with the page text', async () => {
  const answer = await invoke(app, 'search_music', { keyword: '   ', platform: 'kg' });
  assert.deepEqual(answer, { ok: false, error: '搜索关键词不能为空' });
});

test('a download lands in the bgm media folder under a cleaned name', async () => {
  const answer = await invoke(app, 'download_music', { keyword: 'fake', platform: 'tx', songIndex: 4, quality: '320', filename: '../夜曲.mp3' });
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

// ---- the modal ------------------------------------------------------------

const playlist = () => app.executeAsyncScript(`
  const done = arguments[0];
  import('./js/bgm/index.js').then((bgm) => done(bgm.bgmState.playlist.map((t) => ({ name: t.name, sourceLabel: t.sourceLabel, mediaPath: t.mediaPath, filePath: t.filePath }))));`);
const toasts = () => app.executeScript('return window.__toasts.slice()');
const texts = (css) => app.executeScript('return Array.from(document.querySelectorAll(arguments[0]), (e) => e.textContent)', css);
const linkRequests = () => requests.filter((r) => r.includes('&quality='));

async function openModal() {
  if ((await app.findElements({ css: '.music-search-modal-overlay' })).length === 0) {
    await app.findElement({ id: 'bgm-search-download' }).click();
  }
  return app.findElement({ css: '.music-search-modal-overlay' });
}

// Types the keyword into the search box and presses Enter; answers the rows' names.
async function search(keyword) {
  await openModal();
  const box = await app.findElement({ css: '[data-music-search-input]' });
  await box.clear();
  await box.sendKeys(keyword, Key.ENTER);
  await waitFor(async () => (await app.findElements({ css: '.music-search-row' })).length > 0, `results of ${keyword}`);
  return texts('.music-search-row .music-search-name');
}

// The row's button as drawn now (every state change redraws the modal).
const downloadButton = (name) => app.findElement({
  xpath: `//div[@class="music-search-row"][.//span[@class="music-search-name" and text()="${name}"]]//button`,
});
const downloadButtonText = async (name) => app.executeScript('return arguments[0].textContent', await downloadButton(name));

async function clickDownload(name) {
  await (await downloadButton(name)).click();
}

async function waitForToast(text, from) {
  await waitFor(async () => (await toasts()).slice(from).includes(text), () => `the toast ${text}`);
}

test('Enter searches every platform; a found song downloads into the playlist and plays', async () => {
  requests.length = 0;
  assert.deepEqual(await search('qingtian'), ['晴天', '夜曲', '稻香']);
  assert.deepEqual(requests, ['kg', 'qq', 'migu'].map((s) => `/lx/api/api.php?source=${s}&msg=qingtian&n=0&g=20`));
  assert.deepEqual(await texts('.music-search-artist'), ['歌手甲 · 叶惠美', '歌手乙', '歌手丙']);

  const shown = (await toasts()).length;
  await clickDownload('夜曲');
  assert.equal(await downloadButtonText('夜曲'), '下载中...');
  await waitForToast('《夜曲》下载成功', shown);
  assert.deepEqual(linkRequests(), ['/lx/api/api.php?source=kg&msg=qingtian&n=1&quality=320']);
  const [track] = await playlist();
  assert.equal(track.name, '夜曲');
  assert.equal(track.sourceLabel, '搜索下载');
  assert.match(track.mediaPath, /^bgm\/\d+-夜曲-歌手乙\.mp3$/);
  assert.deepEqual(readFileSync(track.filePath), readFileSync(songFiles[700]));

  await app.findElement({ css: '.music-search-close' }).click();
  assert.equal((await app.findElements({ css: '.music-search-modal-overlay' })).length, 0);
  const recorder = rig.startRecording(pulse);
  await recorder.started;
  const cell = await app.findElement({ xpath: '//tbody[@id="bgm-table-body"]//span[@class="bgm-track-name" and text()="夜曲"]' });
  await app.actions({ async: true }).doubleClick(cell).perform();
  await waitFor(async () => app.executeAsyncScript(
    'const done = arguments[0]; import("./js/bgm/index.js").then((bgm) => done(bgm.bgmState.isPlaying && bgm.bgmState.currentTime > 0.3));',
  ), 'the track to play');
  await delay(1500);
  await app.findElement({ css: '[data-bgm-action="toggle"]' }).click();
  const recording = await recorder.stop();
  const windows = rig.analyse(recording, { windowMs: 100, frequencies: [500, 700, 900] });
  const loud = windows.filter((w) => w.tones[700] > 0.05);
  assert.ok(loud.length >= 5, `the downloaded song is heard (${loud.length} windows)`);
  assert.ok(loud.every((w) => w.tones[700] > 3 * Math.max(w.tones[500], w.tones[900])), 'and it is that song');
});

test('two quick clicks on "下载" run one download; the next one runs after it', async () => {
  await search('qingtian');
  requests.length = 0;
  const shown = (await toasts()).length;
  await clickDownload('晴天');
  await clickDownload('稻香');
  assert.equal(await downloadButtonText('稻香'), '下载', 'only the running row is marked');
  assert.equal(await downloadButtonText('晴天'), '下载中...');
  await waitForToast('《晴天》下载成功', shown);
  await delay(2000);
  assert.deepEqual(linkRequests(), ['/lx/api/api.php?source=kg&msg=qingtian&n=0&quality=320']);
  assert.deepEqual((await playlist()).map((t) => t.name), ['夜曲', '晴天']);
  await clickDownload('稻香');
  await waitForToast('《稻香》下载成功', shown);
  assert.deepEqual(linkRequests().at(-1), '/lx/api/api.php?source=qq&msg=qingtian&n=0&quality=320');
  assert.deepEqual((await playlist()).map((t) => t.name), ['夜曲', '晴天', '稻香']);
});

test('a download after the box was edited asks for the song of the search that found it', async () => {
  await search('yequ');
  const box = await app.findElement({ css: '[data-music-search-input]' });
  await box.clear();
  await box.sendKeys('something else');
  requests.length = 0;
  const shown = (await toasts()).length;
  await clickDownload('稻香');
  await waitForToast('《稻香》下载成功', shown);
  assert.deepEqual(linkRequests(), ['/lx/api/api.php?source=qq&msg=yequ&n=0&quality=320']);
  const shownBox = await app.findElement({ css: '[data-music-search-input]' });
  assert.equal(await app.executeScript('return arguments[0].value', shownBox), 'something else', 'the box keeps what was typed');
});

test('service refusals show as toasts: rate limiting, a missing song, the size limit', async () => {
  const cases = [
    ['busy', '请求过于频繁，请稍等几秒后再试'],
    ['gone', '获取下载链接失败: 歌曲不存在'],
    ['huge', '文件过大: 60 MB，超过50MB限制'],
  ];
  const before = (await playlist()).length;
  const bgmFolder = path.join(env.configDir, 'media', 'bgm');
  const filesBefore = readdirSync(bgmFolder).length;
  for (const [keyword, toast] of cases) {
    await search(keyword);
    const shown = (await toasts()).length;
    await clickDownload('晴天');
    // The size refusal comes from the announced length, long before the transfer's time-out.
    await waitForToast(toast, shown);
    assert.deepEqual((await toasts()).slice(shown), [toast], keyword);
    await waitFor(async () => (await downloadButtonText('晴天')) === '下载', 'the row to be free again');
  }
  assert.equal((await playlist()).length, before);
  assert.equal(readdirSync(bgmFolder).length, filesBefore, 'nothing was saved');
});
