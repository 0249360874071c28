// The whole page in jsdom with a fake page interface that saves media files,
// reads local files, picks a folder and writes bundles, recording each call.
import { webcrypto } from 'node:crypto';
import { installPageDom, importUi, settle } from '../helpers/pageDom.mjs';
import { createFakeDeskHost } from '../helpers/fakeDeskHost.mjs';

export const MEDIA_ROOT = '/home/u/.config/pellow-desk/media';
// The pass phrase the fake native side hands the page, as the real one does.
export const SECRET = 'test-bundle-pass-phrase!';

// files: absolute path -> bytes that read_audio_file_bytes answers.
export async function startSharePage({ files = {}, bridge = true, answers = {} } = {}) {
  let clock = 1700000000000;
  const saved = [];
  const host = createFakeDeskHost({
    answers: {
      load_app_store: { snapshot: null, mediaRoot: MEDIA_ROOT, appDataDir: '/home/u/.config/pellow-desk' },
      sync_global_shortcuts: { registered: [], failed: [] },
      get_share_bundle_passphrase: SECRET,
      save_media_asset: ({ request }) => {
        clock += 1;
        const folder = { sound: 'sounds', bgm: 'bgm', recording: 'recordings' }[request.kind] ?? 'misc';
        const mediaPath = `${folder}/${clock}-${request.filename}`;
        saved.push({ ...request, mediaPath });
        return { mediaPath, filePath: `${MEDIA_ROOT}/${mediaPath}` };
      },
      read_audio_file_bytes: ({ request }) => (Object.hasOwn(files, request.path)
        ? Array.from(files[request.path])
        : Promise.reject(`no such file: ${request.path}`)),
      ...answers,
    },
  });
  const jsdom = installPageDom({ deskHost: bridge ? host : undefined });
  const main = await importUi('main.js');
  await main.pageReady;
  const share = await importUi('share/index.js');
  const store = await importUi('store/index.js');
  const bgm = await importUi('bgm/index.js');
  const { state } = await importUi('shell/state.js');
  const { pageHooks, replacePageHooksForTest } = await importUi('shell/pageHooks.js');
  const routing = await importUi('shell/routing.js');
  routing.setRoute('sounds-share');
  return { host, saved, jsdom, window: jsdom.window, document: jsdom.window.document, share, store, bgm, state, pageHooks, replacePageHooksForTest };
}

export async function drain(rounds = 12) {
  for (let i = 0; i < rounds; i += 1) {
    await settle();
    await new Promise((resolve) => { setTimeout(resolve, 0); });
  }
}

// Resolves once `check` is true, letting timers and promises run.
export async function until(check, rounds = 400) {
  for (let i = 0; i < rounds; i += 1) {
    if (check()) return;
    await drain(1);
  }
  throw new Error('condition never became true');
}

export function clickOn(document, selector) {
  const element = document.querySelector(selector);
  if (!element) throw new Error(`nothing matches ${selector}`);
  element.dispatchEvent(new document.defaultView.MouseEvent('click', { bubbles: true, cancelable: true, button: 0 }));
}

export function changeOn(document, selector, update) {
  const element = document.querySelector(selector);
  if (!element) throw new Error(`nothing matches ${selector}`);
  update(element);
  element.dispatchEvent(new document.defaultView.Event('change', { bubbles: true }));
}

// The enciphered bundle as the native writer makes it, with Node's WebCrypto.
export async function encipherBundle(manifest, attachments = [], secret = SECRET) {
  const subtle = webcrypto.subtle;
  const salt = webcrypto.getRandomValues(new Uint8Array(16));
  const iv = webcrypto.getRandomValues(new Uint8Array(12));
  const material = await subtle.importKey('raw', new TextEncoder().encode(secret), 'PBKDF2', false, ['deriveKey']);
  const key = await subtle.deriveKey(
    { name: 'PBKDF2', hash: 'SHA-256', salt, iterations: 120000 }, material, { name: 'AES-GCM', length: 256 }, false, ['encrypt'],
  );
  const data = await subtle.encrypt({ name: 'AES-GCM', iv }, key, new TextEncoder().encode(JSON.stringify(manifest)));
  const b64 = (bytes) => Buffer.from(bytes).toString('base64');
  return JSON.stringify({
    format: 'pellow-bundle-v2',
    version: 2,
    createdAt: '1700000000',
    crypto: { algorithm: 'AES-GCM', iterations: 120000, salt: b64(salt), iv: b64(new Uint8Array(iv)) },
    manifest: b64(new Uint8Array(data)),
    attachments,
  });
}

export function bundleFile(text, name = 'backup.pellow') {
  return new File([text], name, { type: 'application/json' });
}

export function soundItem(store, name, fields = {}) {
  return { ...store.createEmptySlot(), name, src: `${name}.mp3`, ...fields };
}

export function fillCategory(store, categoryId, items, length = 40) {
  const list = [...items];
  while (list.length < length) list.push(store.createEmptySlot());
  store.setCategoryList(categoryId, list);
  return list;
}
