// The store in the real application: a change survives a restart, the state
// file holds no in-memory addresses, and unreadable data is never replaced.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync, existsSync, readdirSync, mkdirSync, rmSync } from 'node:fs';
import path from 'node:path';
import { startEnvironment, waitFor, delay } from './lib/app.mjs';

let env;
let app;
const stateFile = () => path.join(env.configDir, 'state.json');
const backupFile = () => path.join(env.configDir, 'state.backup.json');
const readState = () => (existsSync(stateFile()) ? readFileSync(stateFile(), 'utf8') : '');

// Runs a script in the page with the store module as `store`; answers its value.
function withStore(session, body, ...args) {
  return session.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    const args = Array.from(arguments).slice(0, -1);
    import('./js/store/index.js')
      .then(async (store) => {
        return (async (store, ...args) => { ${body} })(store, ...args);
      })
      .then((value) => done({ ok: true, value }), (error) => done({ ok: false, error: String(error && error.stack || error) }));`, ...args)
    .then((answer) => {
      if (!answer.ok) throw new Error(answer.error);
      return answer.value;
    });
}

async function launchReady() {
  const session = await env.launch();
  await waitFor(async () => withStore(session, 'return store.storeRuntime.ready;'), 'the store to load');
  return session;
}

before(async () => {
  env = await startEnvironment();
  app = await launchReady();
});
after(async () => env?.stop());

// The clip of a name with full-width punctuation, both as the page's own
// asset and as a file in the built-in music folder.
test('the built-in clips are served by the page and found on disk', async () => {
  const clip = await withStore(app, `
    const slot = store.soundsByCategory.makeLaugh[0];
    const answer = await fetch(slot.audioUrl);
    const bytes = new Uint8Array(await answer.arrayBuffer());
    return {
      name: slot.name,
      filePath: slot.filePath,
      root: store.storeRuntime.builtinMusicRoot,
      served: Array.from(bytes.slice(0, 64)),
      length: bytes.length,
    };`);
  assert.equal(clip.name, '疑问？');
  assert.ok(clip.root, 'the native store reports the built-in music folder');
  assert.equal(clip.filePath, `${clip.root.replace(/\/+$/, '')}/疑问？.mp3`);
  const file = readFileSync(clip.filePath);
  assert.equal(clip.length, file.length);
  assert.deepEqual(clip.served, Array.from(file.subarray(0, 64)));
});

test('a change survives a restart and the state file holds no in-memory address', async () => {
  // A change through the interface: the theme menu.
  await app.findElement({ id: 'theme-picker-btn' }).click();
  await app.findElement({ css: '.theme-drop-item[data-theme="theme5"]' }).click();
  // Changes as the board and the player make them: a renamed slot, played
  // clips holding in-memory addresses, a deleted slot in the recycle bin.
  await withStore(app, `
    const [renamed, played, imported, deleted] = store.soundsByCategory.host;
    renamed.name = '重启后还在';
    renamed.global_shortcut = 'Ctrl+Alt+9';
    played.audioUrl = 'data:audio/mpeg;base64,' + 'A'.repeat(200000);
    imported.audioUrl = URL.createObjectURL(new Blob([new Uint8Array(16)], { type: 'audio/mpeg' }));
    store.pushRecycleEntry(store.createRecycleEntry('sound', store.buildSoundExportPayload(deleted), { categoryId: 'host', soundIndex: deleted.index, order: 3, name: deleted.name }));
    store.replaceSoundFields(deleted, {});
    store.scheduleAppStoreSave();`);
  await waitFor(() => readState().includes('重启后还在'), 'the state file to be written');
  const text = readState();
  assert.equal(/"(?:data|blob):/.test(text), false);
  assert.ok(text.length < 400000, `state file of ${text.length} bytes`);
  const envelope = JSON.parse(text);
  assert.equal(envelope.format, 'pellow-desk-store');
  assert.equal(envelope.snapshot.state.theme, 'theme5');

  await env.quit(app);
  app = await launchReady();
  const after = await withStore(app, `
    const [renamed, played, imported, deleted] = store.soundsByCategory.host;
    return {
      theme: document.documentElement.getAttribute('data-theme'),
      renamed: [renamed.index, renamed.name, renamed.global_shortcut],
      played: played.audioUrl.startsWith('pellow://app/localsoundslib/music/'),
      deleted: deleted.name,
      recycled: store.recycleState.items.map((entry) => entry.payload.name),
    };`);
  assert.deepEqual(after, {
    theme: 'theme5',
    renamed: [1, '重启后还在', 'Ctrl+Alt+9'],
    played: true,
    deleted: '',
    recycled: ['众人笑声'],
  });
});

async function noticeShown(session) {
  await waitFor(async () => (await session.executeScript(
    'return [...document.querySelectorAll(".toast-item")].map((t) => t.textContent).join("|")',
  )).includes('读取本地配置失败'), 'the failure notice');
}

// A change through the interface, written at once if saving were on, then
// longer than the debounce.
async function changeThemeAndWait(session, theme) {
  await session.findElement({ id: 'theme-picker-btn' }).click();
  await session.findElement({ css: `.theme-drop-item[data-theme="${theme}"]` }).click();
  await withStore(session, 'await store.flushPendingSave();');
  await delay(1000);
}

// The native store moves unreadable files aside ("state.unreadable-<ms>.json");
// the page must then write nothing in that run, not even the defaults.
test('unreadable stored data is never replaced: saving stays off and the user is told', async () => {
  await env.quit(app);
  writeFileSync(stateFile(), '{"snapshot": broken');
  writeFileSync(backupFile(), '');
  app = await launchReady();
  await noticeShown(app);
  assert.equal(await withStore(app, 'return store.storeRuntime.saveBlocked;'), true);
  await changeThemeAndWait(app, 'theme1');
  const files = readdirSync(env.configDir).filter((name) => name.endsWith('.json')).sort();
  assert.equal(files.length, 2, files.join());
  assert.ok(files.every((name) => /^state(\.backup)?\.unreadable-\d+\.json$/.test(name)), files.join());
  const kept = files.map((name) => readFileSync(path.join(env.configDir, name), 'utf8')).sort();
  assert.deepEqual(kept, ['', '{"snapshot": broken']);
});

// A state file the native side reads well but whose snapshot the page cannot
// apply stays where it is: only the page keeps it from being overwritten.
test('a stored snapshot that cannot be applied is never overwritten by the defaults', async () => {
  await env.quit(app);
  const stored = JSON.stringify({ format: 'pellow-desk-store', version: 1, snapshot: [{ categories: [{ id: 'mine', name: '我的' }] }] }, null, 2);
  writeFileSync(stateFile(), stored);
  app = await launchReady();
  await noticeShown(app);
  assert.deepEqual(await withStore(app, 'return [store.storeRuntime.saveBlocked, store.categories[0].id];'), [true, 'host']);
  await changeThemeAndWait(app, 'theme6');
  assert.equal(readState(), stored);
  assert.equal(existsSync(backupFile()), false);
});

async function toastTexts(session) {
  return session.executeScript('return [...document.querySelectorAll(".toast-item")].map((t) => t.textContent)');
}

// A category holding more sounds than the board shows: the board shows the
// first 126, the rest stays in the state file through an edit and a restart.
test('a stored category of 2,000 sounds loses nothing after an edit and a restart', async () => {
  await env.quit(app);
  rmSync(env.configDir, { recursive: true, force: true });
  mkdirSync(env.configDir, { recursive: true });
  const records = Array.from({ length: 2000 }, (_, i) => ({ index: 5000 + i, name: `第${i}个`, src: `s${i}.mp3`, type: 'sound', mediaPath: '', sourceLabel: '本地导入' }));
  const snapshot = { version: 1, categories: [{ id: 'host', name: '主持' }], soundsByCategory: { host: records } };
  writeFileSync(stateFile(), JSON.stringify({ format: 'pellow-desk-store', version: 1, snapshot }));
  app = await launchReady();
  await waitFor(async () => (await toastTexts(app)).some((t) => t.includes('1874 个音效超出')), 'the overflow notice');
  assert.equal(await withStore(app, 'return store.soundsByCategory.host.length;'), 126);

  const storedNames = () => JSON.parse(readState()).snapshot.soundsByCategory.host.map((r) => r.name);
  const expected = records.map((r) => r.name);
  expected[0] = '改过的名字';
  await withStore(app, `store.soundsByCategory.host[0].name = '改过的名字'; store.scheduleAppStoreSave();`);
  await waitFor(() => readState().includes('改过的名字'), 'the edit to be saved');
  assert.deepEqual(storedNames(), expected);

  await env.quit(app);
  app = await launchReady();
  assert.equal(await withStore(app, 'return store.soundsByCategory.host[0].name;'), '改过的名字');
  expected[1] = '又改一个';
  await withStore(app, `store.soundsByCategory.host[1].name = '又改一个'; store.scheduleAppStoreSave();`);
  await waitFor(() => readState().includes('又改一个'), 'the second edit to be saved');
  assert.deepEqual(storedNames(), expected);
});

// A save that fails (here a folder where the temporary file must go, which
// even root cannot write over) is shown, retried, and closing asks first.
test('a failed save is shown, retried until it works, and closing asks while a change is unsaved', async () => {
  const blocker = path.join(env.configDir, 'state.json.tmp');
  mkdirSync(blocker, { recursive: true });
  await app.findElement({ id: 'theme-picker-btn' }).click();
  await app.findElement({ css: '.theme-drop-item[data-theme="theme6"]' }).click();
  await waitFor(async () => (await toastTexts(app)).some((t) => t.startsWith('保存失败（')), 'the failure notice');
  const reason = await withStore(app, 'return store.storeRuntime.saveFailure;');
  assert.ok((await toastTexts(app)).includes(`保存失败（${reason}）：修改尚未写入本地，正在自动重试…`), reason);

  // Closing: the usual question, then the one about the unsaved change.
  await app.findElement({ id: 'win-close' }).click();
  await app.findElement({ id: 'close-confirm-ok' }).click();
  await waitFor(async () => (await app.findElements({ id: 'unsaved-close-confirm-modal' })).length === 1, 'the unsaved-change question');
  assert.ok((await app.findElement({ id: 'unsaved-close-confirm-modal' }).getText()).includes(reason));
  await app.findElement({ id: 'unsaved-close-cancel' }).click();
  await delay(500);
  assert.equal(await app.executeScript('return !!document.getElementById("app-wrapper")'), true, 'the window stays open');

  // Once the folder can be written again the retry saves without a new change.
  rmSync(blocker, { recursive: true, force: true });
  await waitFor(() => readState().includes('"theme6"'), 'the retried save', 40000);
  await waitFor(async () => (await toastTexts(app)).some((t) => t.includes('保存已恢复')), 'the recovery notice');
  assert.equal(await withStore(app, 'return store.storeRuntime.saveFailure;'), '');
});

// A state file nested 100,000 levels deep cannot be answered: it is set aside
// like an unreadable file, the user is told, and the next start is a normal one.
test('a state file too deep to answer is set aside and the application starts again', async () => {
  await env.quit(app);
  rmSync(env.configDir, { recursive: true, force: true });
  mkdirSync(env.configDir, { recursive: true });
  const deep = '['.repeat(100000) + ']'.repeat(100000);
  writeFileSync(stateFile(), deep);
  app = await launchReady();
  await noticeShown(app);
  const aside = readdirSync(env.configDir).filter((name) => /^state\.unreadable-\d+\.json$/.test(name));
  assert.equal(aside.length, 1);
  assert.equal(readFileSync(path.join(env.configDir, aside[0]), 'utf8'), deep);
  await env.quit(app);
  app = await launchReady();
  assert.equal(await withStore(app, 'return store.storeRuntime.saveBlocked;'), false);
  await changeThemeAndWait(app, 'theme5');
  assert.equal(JSON.parse(readState()).snapshot.state.theme, 'theme5');
});
