// Saving a file's bytes into the media folder: the page sends them as the
// body of one upload to the shell's loopback server (here a stand-in on
// 127.0.0.1 that answers as the native one does), and falls back to the
// command only when the shell offers no upload address.
import { test, before, after, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import http from 'node:http';
import { installPageDom, importUi, captureConsoleErrors } from '../helpers/pageDom.mjs';
import { createFakeDeskHost } from '../helpers/fakeDeskHost.mjs';

const PAGE_ORIGIN = 'https://pellow.localhost';
const received = [];
let answerWith = null;
let server;
let uploadUrl;

function corsHeaders(request) {
  return request.headers.origin === PAGE_ORIGIN ? { 'Access-Control-Allow-Origin': PAGE_ORIGIN } : {};
}

before(async () => {
  server = http.createServer((request, response) => {
    if (request.method === 'OPTIONS') {
      response.writeHead(204, { ...corsHeaders(request), 'Access-Control-Allow-Methods': 'PUT, POST', 'Access-Control-Allow-Headers': 'Content-Type' });
      response.end();
      return;
    }
    const chunks = [];
    request.on('data', (chunk) => chunks.push(chunk));
    request.on('end', () => {
      const url = new URL(request.url, 'http://127.0.0.1');
      const upload = { method: request.method, path: url.pathname, kind: url.searchParams.get('kind'), name: url.searchParams.get('name'), body: Buffer.concat(chunks) };
      received.push(upload);
      const [status, record] = answerWith ? answerWith(upload) : [200, { mediaPath: `sounds/1700000000000-${upload.name}`, filePath: `/media/sounds/1700000000000-${upload.name}` }];
      response.writeHead(status, { ...corsHeaders(request), 'Content-Type': 'application/json' });
      response.end(JSON.stringify(record));
    });
  });
  await new Promise((resolve) => { server.listen(0, '127.0.0.1', resolve); });
  uploadUrl = `http://127.0.0.1:${server.address().port}/0123456789abcdef0123456789abcdef/upload`;
});

after(() => {
  server.closeAllConnections();
  server.close();
});

const host = createFakeDeskHost({
  answers: {
    save_media_asset: ({ request }) => ({ mediaPath: `misc/1-${request.filename}`, filePath: `/media/misc/1-${request.filename}` }),
    import_media_file: ({ request }) => ({ mediaPath: `bgm/1-${request.path.split('/').pop()}`, filePath: `/media/bgm/1-${request.path.split('/').pop()}` }),
  },
});
const { window } = installPageDom({ deskHost: host });
const { saveMediaAsset, importMediaFile } = await importUi('store/mediaAssets.js');

beforeEach(() => {
  received.length = 0;
  answerWith = null;
  host.log.length = 0;
  host.mediaUploadUrl = uploadUrl;
  delete host.failures;
});

const bytes = (length, seed = 1) => Uint8Array.from({ length }, (_, i) => (i * 31 + seed) % 256);

test('a file travels as the body of one upload and the answer is the stored paths', async () => {
  const content = bytes(300000);
  const file = new window.File([content], '鼓 点.mp3', { type: 'audio/mpeg' });
  const progress = [];
  const saved = await saveMediaAsset('sound', file, file.name, { onProgress: (sent, total) => progress.push([sent, total]) });
  assert.deepEqual(saved, { mediaPath: 'sounds/1700000000000-鼓 点.mp3', filePath: '/media/sounds/1700000000000-鼓 点.mp3' });
  assert.equal(received.length, 1);
  assert.deepEqual([received[0].method, received[0].path, received[0].kind, received[0].name], ['PUT', '/0123456789abcdef0123456789abcdef/upload', 'sound', '鼓 点.mp3']);
  assert.deepEqual(new Uint8Array(received[0].body), content);
  assert.equal(host.log.some((call) => call.command === 'save_media_asset'), false, 'no number array is sent');
  assert.ok(progress.length > 0 && progress.every(([sent, total]) => total === content.length && sent <= total), JSON.stringify(progress));
});

test('blobs, buffers and views of a buffer all arrive byte for byte', async () => {
  const content = bytes(4096, 7);
  const backing = new Uint8Array(8192);
  backing.set(content, 1000);
  const cases = [
    ['blob', new window.Blob([content])],
    ['buffer', content.slice().buffer],
    ['view', backing.subarray(1000, 1000 + content.length)],
    ['empty', new Uint8Array(0)],
  ];
  for (const [name, body] of cases) {
    received.length = 0;
    const saved = await saveMediaAsset('bgm', body, `${name}.wav`);
    assert.equal(saved.mediaPath, `sounds/1700000000000-${name}.wav`, name);
    assert.deepEqual(new Uint8Array(received[0].body), name === 'empty' ? new Uint8Array(0) : content, name);
    assert.equal(received[0].kind, 'bgm');
  }
});

test('a refused or failed upload answers null and logs the cause', async () => {
  answerWith = () => [500, { error: 'No space left on device' }];
  const errors = await captureConsoleErrors(async () => {
    assert.equal(await saveMediaAsset('sound', new window.Blob([bytes(10)]), 'a.mp3'), null);
  });
  assert.equal(errors[0][0], 'save_media_asset failed');
  assert.match(String(errors[0][1]?.message), /No space left on device/);

  host.mediaUploadUrl = 'http://127.0.0.1:9/0123456789abcdef0123456789abcdef/upload';
  const unreachable = await captureConsoleErrors(async () => {
    assert.equal(await saveMediaAsset('sound', new window.Blob([bytes(10)]), 'a.mp3'), null);
  });
  assert.equal(unreachable[0][0], 'save_media_asset failed');
});

test('without an upload address the command road still saves, from any kind of bytes', async () => {
  host.mediaUploadUrl = '';
  const saved = await saveMediaAsset('cloud', Uint8Array.of(73, 68, 51), 'x.mp3');
  assert.deepEqual(saved, { mediaPath: 'misc/1-x.mp3', filePath: '/media/misc/1-x.mp3' });
  const call = host.log.find((entry) => entry.command === 'save_media_asset');
  assert.deepEqual(call.args.request, { kind: 'cloud', filename: 'x.mp3', bytes: [73, 68, 51] });
  assert.equal(received.length, 0);
});

test('nothing to save, or no bridge, answers null without a request', async () => {
  assert.equal(await saveMediaAsset('sound', null, 'a.mp3'), null);
  assert.equal(await saveMediaAsset('sound', { name: 'a.mp3' }, 'a.mp3'), null);
  const deskHost = window.deskHost;
  delete window.deskHost;
  try {
    assert.equal(await saveMediaAsset('sound', new window.Blob([bytes(3)]), 'a.mp3'), null);
    assert.equal(await importMediaFile('bgm', '/music/a.mp3'), null);
  } finally {
    window.deskHost = deskHost;
  }
  assert.equal(received.length, 0);
});

test('a dropped path is copied by the native side; the page only learns the result', async () => {
  const saved = await importMediaFile('bgm', '/home/u/Music/夜曲.mp3');
  assert.deepEqual(saved, { mediaPath: 'bgm/1-夜曲.mp3', filePath: '/media/bgm/1-夜曲.mp3' });
  assert.deepEqual(host.log.map((entry) => [entry.command, entry.args.request]), [['import_media_file', { kind: 'bgm', path: '/home/u/Music/夜曲.mp3' }]]);
  const failing = createFakeDeskHost({ failures: { import_media_file: 'Is a directory' } });
  window.deskHost = failing;
  try {
    const errors = await captureConsoleErrors(async () => {
      assert.equal(await importMediaFile('bgm', '/home/u/Music'), null);
    });
    assert.deepEqual(errors[0], ['import_media_file failed', 'Is a directory']);
  } finally {
    window.deskHost = host;
  }
});
