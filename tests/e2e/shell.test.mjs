import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, existsSync } from 'node:fs';
import path from 'node:path';
import { startEnvironment, invoke, mainWindowId, windowGeometry, minimumSize, hasSystemDecorations, waitFor } from './lib/app.mjs';
import { appProcessId, webProcessId } from './lib/processes.mjs';
import { storeVolumeUpHotkey } from './lib/volumeHotkey.mjs';

let env;
let app;
before(async () => {
  env = await startEnvironment();
  app = await env.launch();
});
after(async () => env?.stop());

test('the page calls native commands through the bridge', async () => {
  assert.deepEqual(await invoke(app, 'get_app_version'), { ok: true, value: '0.1.20' });
  assert.deepEqual(await invoke(app, 'no_such_command'), { ok: false, error: 'Command no_such_command not found' });
  assert.deepEqual(await invoke(app, 'set_always_on_top', { value: 1 }), {
    ok: false,
    error: 'invalid args `value` for command `set_always_on_top`: invalid type: integer `1`, expected a boolean',
  });
});

test('page files reach the page with their content types', async () => {
  const types = await app.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    Promise.all(['index.html', 'style.css', 'js/main.js', 'icons/\u97f3\u6548.png', 'localsoundslib/music/\u8f7b\u5fae\u638c\u58f0.mp3']
      .map((file) => fetch(file).then((r) => [file, r.status, r.headers.get('content-type')])))
      .then(done, (e) => done(String(e)));`);
  for (const [file, status, type] of types) {
    const expected = { html: 'text/html', css: 'text/css', js: 'text/javascript', png: 'image/png', mp3: 'audio/mpeg' }[file.split('.').pop()];
    assert.equal(status, 200, file);
    assert.ok(String(type).startsWith(expected), `${file}: ${type}`);
  }
});

test('the main window opens undecorated at its configured size and minimum', async () => {
  const id = mainWindowId(env);
  await waitFor(() => windowGeometry(env, id).width === 944, 'the window size');
  assert.deepEqual(
    (({ width, height }) => ({ width, height }))(windowGeometry(env, id)),
    { width: 944, height: 608 },
  );
  assert.deepEqual(minimumSize(env, id), { width: 832, height: 544 });
  assert.equal(hasSystemDecorations(env, id), false);
});

test('mini mode resizes the real window and normal mode restores it', async () => {
  const id = mainWindowId(env);
  assert.deepEqual(await invoke(app, 'set_window_display_mode', { mini: true }), { ok: true, value: null });
  await waitFor(() => windowGeometry(env, id).width === 428, () => `the mini size (now ${JSON.stringify(windowGeometry(env, id))})`);
  // The mini height, kept inside the 800-pixel screen.
  assert.equal(windowGeometry(env, id).height, Math.min(760, 800));
  assert.deepEqual(minimumSize(env, id), { width: 388, height: 640 });
  assert.deepEqual(await invoke(app, 'set_window_display_mode', { mini: false }), { ok: true, value: null });
  await waitFor(() => windowGeometry(env, id).width === 944, 'the normal size');
  assert.deepEqual(minimumSize(env, id), { width: 832, height: 544 });
});

test('a large byte argument reaches the native side intact', async () => {
  const answer = await app.executeAsyncScript(`
    const done = arguments[0];
    const bytes = Array.from({ length: 300000 }, (_, i) => (i * 7) % 256);
    window.deskHost.invoke('save_media_asset', { request: { kind: 'sound', filename: 'big.bin', bytes } })
      .then((v) => done({ ok: true, v }), (e) => done({ ok: false, e: String(e) }));`);
  assert.equal(answer.ok, true, answer.e);
  assert.match(answer.v.mediaPath, /^sounds\/\d{13}-big\.bin$/);
  const saved = readFileSync(answer.v.filePath);
  assert.equal(saved.length, 300000);
  assert.ok(saved.every((b, i) => b === (i * 7) % 256));
  const back = await invoke(app, 'read_audio_file_base64', { request: { path: answer.v.filePath } });
  assert.equal(back.value.base64, saved.toString('base64'));
});

test('navigation away from the application pages is refused', async () => {
  await app.executeScript('window.location.href = "http://127.0.0.1:9/"');
  await new Promise((r) => setTimeout(r, 500));
  const url = await app.executeScript('return location.href');
  assert.match(url, /^pellow:\/\/app\//);
});

test('a registered system-wide hotkey reaches the page as an event', async () => {
  await app.executeScript(`
    window.__hotkeys = [];
    window.deskHost.listen('global-shortcut-triggered', (e) => window.__hotkeys.push(e.payload.shortcut));`);
  const synced = await invoke(app, 'sync_global_shortcuts', { request: { shortcuts: ['Ctrl+Alt+K', ' ', 'Ctrl+Alt+K'] } });
  assert.deepEqual(synced, { ok: true, value: { failed: [], registered: ['Ctrl+Alt+K'] } });
  env.x11('xdotool', ['key', 'ctrl+alt+k']);
  await waitFor(async () => (await app.executeScript('return window.__hotkeys.length')) === 1, 'the hotkey event');
  assert.deepEqual(await app.executeScript('return window.__hotkeys'), ['Ctrl+Alt+K']);
  assert.deepEqual(await invoke(app, 'sync_global_shortcuts', { request: { shortcuts: [] } }), {
    ok: true,
    value: { failed: [], registered: [] },
  });
});

// The page's process dies (killed here, as a crash would end it): the native
// side loads the page again from the library on disk and the user is told
// once. The driver's session ends with the process, so the new page is
// checked from outside: its start-up registers the stored system-wide
// hotkeys again, and a hotkey press changes the volume in the state file.
test('a killed web process comes back with a working board and one notice', async () => {
  const stateFile = path.join(env.configDir, 'state.json');
  const stored = () => (existsSync(stateFile) ? JSON.parse(readFileSync(stateFile, 'utf8')).snapshot.state : {});
  await storeVolumeUpHotkey(app);
  await waitFor(() => stored().appShortcuts?.sound_volume_up === 'Ctrl+Alt+U', 'the hotkey to be stored');

  const appPid = appProcessId(env);
  const before = webProcessId(appPid);
  assert.ok(appPid && before, 'the application and its web process');
  process.kill(before, 'SIGKILL');
  // Presses further apart than the save debounce, so each can be saved.
  let pressedAt = 0;
  await waitFor(() => {
    if (Date.now() - pressedAt >= 800) {
      pressedAt = Date.now();
      env.x11('xdotool', ['key', 'ctrl+alt+u']);
    }
    return stored().volume > 50;
  }, 'a hotkey press to reach the reloaded page and be saved', 30000);
  const after = webProcessId(appPid);
  assert.ok(after && after !== before, 'a new web process');
  const log = env.driverLog.join('');
  assert.match(log, /reloading the page after the web process ended: pellow:\/\/app\/index\.html\?restarted=web-process/);
  assert.equal(log.split('page restarted after its process ended; the user was told').length - 1, 1, 'told once');

  await env.quit(app);
  app = await env.launch();
});

// Names are compared whole: a NUL or an unpaired surrogate in a name is not
// cut off on its way to the native side.
test('command names with a NUL, an unpaired surrogate or a trailing blank are not found', async () => {
  // The names are made in the page: the driver's own transport would replace
  // an unpaired surrogate before the page saw it.
  const answers = await app.executeAsyncScript(`
    const done = arguments[0];
    const names = ['get_app_version\\u0000evil', 'get_app_version\\ud800', 'get_app_version ', 'get_app_version\\udc00x'];
    Promise.all(names.map((name) => window.deskHost.invoke(name).then(
      () => ({ name: JSON.stringify(name), ran: true }),
      (error) => ({ name: JSON.stringify(name), ran: false, exact: error === 'Command ' + name + ' not found' }))))
      .then(done);`);
  assert.deepEqual(answers, [
    { name: '"get_app_version\\u0000evil"', ran: false, exact: true },
    { name: '"get_app_version\\ud800"', ran: false, exact: true },
    { name: '"get_app_version "', ran: false, exact: true },
    { name: '"get_app_version\\udc00x"', ran: false, exact: true },
  ]);
});

// A raw message nested a million levels deep, sent past the page interface as
// a hostile page could: refused with the depth text, and the application
// goes on answering.
test('a raw message nested a million levels deep is refused and the app goes on', async () => {
  const answer = await app.executeAsyncScript(`
    const done = arguments[0];
    const deep = '['.repeat(1000000) + ']'.repeat(1000000);
    window.webkit.messageHandlers.deskInvoke
      .postMessage({ cmd: 'save_app_store', args: '{"request":{"snapshot":' + deep + '}}' })
      .then((text) => done(JSON.parse(text)), (error) => done(String(error)));`);
  assert.deepEqual(answer, { ok: false, error: 'invalid args for command `save_app_store`: JSON nesting is deeper than 512 levels' });
  assert.deepEqual(await invoke(app, 'get_app_version'), { ok: true, value: '0.1.20' });
});
