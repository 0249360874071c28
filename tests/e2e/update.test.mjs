// The update check in the real application: the page asks the native side,
// which reads the release manifest from a local server with the endpoint and
// key given through the environment.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { execFileSync } from 'node:child_process';
import { readFileSync, rmSync } from 'node:fs';
import path from 'node:path';
import { startEnvironment, invoke } from './lib/app.mjs';
import { makeScratchDir } from './lib/scratch.mjs';

let env;
let app;
let server;
let keys;
let manifest = {};

function platformKey() {
  return process.arch === 'arm64' ? 'linux-aarch64' : 'linux-x86_64';
}

before(async () => {
  keys = makeScratchDir('pellow-update-keys-');
  execFileSync('minisign', ['-G', '-W', '-p', path.join(keys, 'key.pub'), '-s', path.join(keys, 'key.sec')], { stdio: 'ignore' });
  const pubkey = readFileSync(path.join(keys, 'key.pub')).toString('base64');

  server = createServer((req, res) => {
    if (req.url === '/static/desk/latest.json') {
      res.writeHead(200, { 'Content-Type': 'application/json' });
      res.end(JSON.stringify(manifest));
      return;
    }
    res.writeHead(404);
    res.end();
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const base = `http://127.0.0.1:${server.address().port}`;
  env = await startEnvironment({
    env: { PELLOW_UPDATE_ENDPOINT: `${base}/missing.json;\n${base}/static/desk/latest.json`, PELLOW_UPDATE_PUBKEY: pubkey },
  });
  app = await env.launch();
});

after(async () => {
  await env?.stop();
  server?.close();
  if (keys) rmSync(keys, { recursive: true, force: true });
});

test('check_for_app_update reports the offered release, and nothing when it is not newer', async () => {
  manifest = {
    version: '9.0.0',
    notes: '新增音效分类\n修复若干问题',
    pub_date: '2025-03-01T08:30:00Z',
    platforms: { [platformKey()]: { url: 'http://127.0.0.1:1/unused.tar.gz', signature: 'unused' } },
  };
  const offered = await invoke(app, 'check_for_app_update');
  assert.equal(offered.ok, true, offered.error);
  assert.deepEqual(offered.value, {
    configured: true,
    available: true,
    currentVersion: '0.1.20',
    version: '9.0.0',
    notes: '新增音效分类\n修复若干问题',
    pubDate: '2025-03-01 8:30:00.0 +00:00:00',
  });
  // WebKit's own date parsing reads no such text; the page reads it itself.
  const shown = await app.executeAsyncScript(`
    const [text, done] = arguments;
    Promise.all([import('./js/update/releaseDate.js'), import('./js/shell/timeFormat.js')])
      .then(([release, time]) => done([Number.isNaN(new Date(text).getTime()), time.formatDateTime(release.parseReleaseDateText(text))]));`,
  offered.value.pubDate);
  const utc = new Date(Date.UTC(2025, 2, 1, 8, 30));
  const pad = (n) => String(n).padStart(2, '0');
  const local = `${utc.getFullYear()}-${pad(utc.getMonth() + 1)}-${pad(utc.getDate())} ${pad(utc.getHours())}:${pad(utc.getMinutes())}`;
  assert.deepEqual(shown, [true, local]);

  manifest = { version: '0.1.20' };
  const current = await invoke(app, 'check_for_app_update');
  assert.equal(current.ok, true, current.error);
  assert.equal(current.value.configured, true);
  assert.equal(current.value.available, false);
  assert.equal(current.value.version, '');
});
