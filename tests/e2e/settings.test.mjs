// The settings page and the update flow in the real application: the
// automatic check after start offers a release from a local manifest server,
// the user postpones it, finds it in the update section, checks again by hand,
// changes a base setting that reaches the state file, and opens the user centre.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { execFileSync } from 'node:child_process';
import { readFileSync, rmSync } from 'node:fs';
import path from 'node:path';
import { By } from 'selenium-webdriver';
import { startEnvironment, invoke, waitFor, textOf as pageTextOf, waitForText as waitForPageText } from './lib/app.mjs';
import { makeScratchDir } from './lib/scratch.mjs';

let env;
let app;
let server;
let keys;
let manifest = {};

function platformKey() {
  return process.arch === 'arm64' ? 'linux-aarch64' : 'linux-x86_64';
}

const offered = () => ({
  version: '9.0.0',
  notes: '新增音效分类\n修复若干问题',
  pub_date: '2025-03-01T08:30:00Z',
  platforms: { [platformKey()]: { url: 'http://127.0.0.1:1/unused.tar.gz', signature: 'unused' } },
});

before(async () => {
  keys = makeScratchDir('pellow-settings-keys-');
  execFileSync('minisign', ['-G', '-W', '-p', path.join(keys, 'key.pub'), '-s', path.join(keys, 'key.sec')], { stdio: 'ignore' });
  const pubkey = readFileSync(path.join(keys, 'key.pub')).toString('base64');
  server = createServer((req, res) => {
    res.writeHead(200, { 'Content-Type': 'application/json' });
    res.end(JSON.stringify(manifest));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  manifest = offered();
  env = await startEnvironment({
    env: { PELLOW_UPDATE_ENDPOINT: `http://127.0.0.1:${server.address().port}/latest.json`, PELLOW_UPDATE_PUBKEY: pubkey },
  });
  app = await env.launch();
});

after(async () => {
  await env?.stop();
  server?.close();
  if (keys) rmSync(keys, { recursive: true, force: true });
});

const textOf = (selector) => pageTextOf(app, selector);
const clickOn = (selector) => app.findElement(By.css(selector)).click();

const waitForText = (selector, piece) => waitForPageText(app, selector, piece);

test('the automatic check offers the new release once, and the update section shows it', async () => {
  await waitForText('#app-update-confirm-modal .close-confirm-title', '发现新版本 9.0.0');
  assert.match(await textOf('#app-update-confirm-modal .close-confirm-message'), /当前版本 0\.1\.20，检测到新版本可用。/);
  await clickOn('#app-update-confirm-cancel');

  await clickOn('[data-route="settings"]');
  await clickOn('[data-settings-section="update"]');
  await waitForText('#settings-panel', '你已选择稍后再说');
  const panel = await textOf('#settings-panel');
  assert.ok(panel.includes('v0.1.20'), 'the running version');
  assert.ok(panel.includes('有新版本'));
  assert.ok(panel.includes('v9.0.0'));
  assert.ok(panel.includes('修复若干问题'));

  manifest = { version: '0.1.20' };
  await clickOn('[data-settings-action="check-app-update"]');
  await waitForText('#settings-panel', '当前已是最新版本 v0.1.20');
  assert.ok(!(await textOf('#settings-panel')).includes('v9.0.0'), 'the offer is gone');
  assert.equal(await app.executeScript('return document.getElementById("app-update-confirm-modal")'), null);
});

test('a base setting changed on the settings page reaches the state file', async () => {
  await clickOn('[data-settings-section="base"]');
  await clickOn('[data-settings-action="sound-playback-mode"][data-settings-value="pause"]');
  await clickOn('[data-settings-action="shortcut-volume-step"][data-settings-direction="increase"]');
  await waitForText('#settings-panel', '当前每次调整 15');
  let stored = null;
  await waitFor(async () => {
    const answer = await invoke(app, 'load_app_store');
    stored = answer.value?.snapshot?.state ?? null;
    return stored?.soundPlaybackAction === 'pause' && stored?.shortcutVolumeStep === 15;
  }, () => `the stored settings, last seen: ${JSON.stringify(stored && { action: stored.soundPlaybackAction, step: stored.shortcutVolumeStep })}`);
});

test('the user centre shows the common questions and the recycle bin', async () => {
  await clickOn('[data-route="user-center"]');
  await waitForText('#user-wrap', '常见问题');
  assert.ok((await textOf('#user-wrap')).includes('快捷键如何设置和使用？'));
  await clickOn('[data-user-center-section="recyclebin"]');
  await waitForText('#user-wrap .settings-panel', '回收站');
  assert.ok(await app.executeScript('return !!document.querySelector("#user-wrap [data-settings-recycle-filter]")'));
});
