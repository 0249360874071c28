// The bundle writer and the export-folder chooser in the real application:
// a bundle written natively is opened by the page's own crypto with the pass
// phrase the native side hands the page, and the GTK chooser answers a
// folder or null.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, writeFileSync, readdirSync } from 'node:fs';
import { randomBytes, createHash } from 'node:crypto';
import path from 'node:path';
import { startEnvironment, invoke, waitFor, delay } from './lib/app.mjs';

let env;
let app;
before(async () => {
  env = await startEnvironment();
  app = await env.launch();
});
after(async () => env?.stop());

// Decrypts the manifest in the page with WebCrypto and the pass phrase the
// native side hands the page, and hashes every attachment's decoded data.
function openInPage(session, bundleText) {
  return session.executeAsyncScript(`
    const [text, done] = arguments;
    (async () => {
      const { SHARE_BUNDLE_CRYPTO_ITERATIONS } = await import('./js/shell/constants.js');
      const SHARE_BUNDLE_CRYPTO_SECRET = await window.deskHost.invoke('get_share_bundle_passphrase');
      const bundle = JSON.parse(text);
      const bytes = (b64) => Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
      const material = await crypto.subtle.importKey('raw', new TextEncoder().encode(SHARE_BUNDLE_CRYPTO_SECRET), 'PBKDF2', false, ['deriveKey']);
      const key = await crypto.subtle.deriveKey(
        { name: 'PBKDF2', hash: 'SHA-256', salt: bytes(bundle.crypto.salt), iterations: SHARE_BUNDLE_CRYPTO_ITERATIONS },
        material, { name: 'AES-GCM', length: 256 }, false, ['decrypt']);
      const plain = await crypto.subtle.decrypt({ name: 'AES-GCM', iv: bytes(bundle.crypto.iv) }, key, bytes(bundle.manifest));
      const hashes = [];
      for (const a of bundle.attachments) {
        const digest = await crypto.subtle.digest('SHA-256', bytes(a.data));
        hashes.push(Array.from(new Uint8Array(digest), (b) => b.toString(16).padStart(2, '0')).join(''));
      }
      return { format: bundle.format, manifest: new TextDecoder().decode(plain), ids: bundle.attachments.map((a) => a.id), hashes };
    })().then((value) => done({ ok: true, value }), (error) => done({ ok: false, error: String(error) }));`, bundleText);
}

test('a bundle written by the native side opens with the page crypto and pass phrase', async () => {
  const out = path.join(env.home, '导出 folder');
  const sources = path.join(env.home, 'clips');
  mkdirSync(out);
  mkdirSync(sources);
  const clip = randomBytes(70001);
  writeFileSync(path.join(sources, 'clip.mp3'), clip);
  const manifest = JSON.stringify({ format: 'pellow-bundle-manifest-v2', entries: [{ id: 'host', title: '主持', type: 'sound', count: 1, items: [] }] });
  const request = {
    directory: `${out}/`,
    fileName: '直播备份',
    manifestJson: manifest,
    attachments: [{ id: 'asset-1', kind: 'sound', sourcePath: path.join(sources, 'clip.mp3'), fileName: 'clip.mp3', mimeType: 'audio/mpeg' }],
  };
  const written = await invoke(app, 'save_share_bundle_package', { request });
  assert.deepEqual(written, { ok: true, value: { filePath: `${out}/直播备份.pellow` } });

  const opened = await openInPage(app, readFileSync(written.value.filePath, 'utf8'));
  assert.ok(opened.ok, opened.error);
  assert.equal(opened.value.format, 'pellow-bundle-v2');
  assert.equal(opened.value.manifest, manifest);
  assert.deepEqual(opened.value.ids, ['asset-1']);
  assert.deepEqual(opened.value.hashes, [createHash('sha256').update(clip).digest('hex')]);

  // The same name again is refused and the first file stays as it was.
  const before = readFileSync(written.value.filePath);
  assert.deepEqual(await invoke(app, 'save_share_bundle_package', { request }), { ok: false, error: '同名导出包已存在，请更换文件名或目录。' });
  assert.deepEqual(readFileSync(written.value.filePath), before);

  // A missing attachment fails the export and leaves nothing in the folder.
  const broken = { ...request, fileName: 'broken', attachments: [{ ...request.attachments[0], sourcePath: path.join(sources, 'gone.mp3') }] };
  assert.deepEqual(await invoke(app, 'save_share_bundle_package', { request: broken }), {
    ok: false,
    error: `attachment path is invalid: ${path.join(sources, 'gone.mp3')}`,
  });
  assert.deepEqual(readdirSync(out), ['直播备份.pellow']);
});

// Waits for the chooser window, then lets `act` drive it with xdotool.
async function withChooser(act) {
  const answer = invoke(app, 'pick_export_directory');
  let id = '';
  await waitFor(async () => {
    try {
      id = env.x11('xdotool', ['search', '--name', '选择导出目录']).trim().split('\n')[0];
    } catch {
      id = '';
    }
    return Boolean(id);
  }, 'the folder chooser');
  // Real key presses (XTEST) reach the focused window; GTK ignores sent events.
  env.x11('xdotool', ['windowactivate', '--sync', id]);
  await delay(800);
  act();
  return answer;
}

test('the folder chooser answers null on cancel and the typed folder when chosen', async () => {
  const cancelled = await withChooser(() => env.x11('xdotool', ['key', 'Escape']));
  assert.deepEqual(cancelled, { ok: true, value: null });

  // Typed by xdotool, which drops characters that need a keymap change when
  // the machine is busy; a name with a space still shows the path is kept whole.
  const folder = path.join(env.home, 'my exports');
  mkdirSync(folder);
  const chosen = await withChooser(() => {
    env.x11('xdotool', ['key', 'ctrl+l']);
    env.x11('xdotool', ['type', '--delay', '40', folder]);
    env.x11('xdotool', ['key', 'Return']);
  });
  assert.deepEqual(chosen, { ok: true, value: folder });
});
