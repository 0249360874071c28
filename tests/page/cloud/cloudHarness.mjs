// The real page in jsdom with a fake page interface that serves a scrambled
// manifest, a fake content server (fetch), and a media folder that saves.
import { readFileSync } from 'node:fs';
import { installPageDom, importUi, drain, toastTexts } from '../helpers/pageDom.mjs';
import { createFakeDeskHost } from '../helpers/fakeDeskHost.mjs';

export const MEDIA_ROOT = '/home/u/.config/pellow-desk/media';
// The build scrambles the shipped manifest with these settings; the page must
// read it with the same ones.
const { cloud: CLOUD_SETTINGS } = JSON.parse(readFileSync(new URL('../../../pellow.conf.json', import.meta.url), 'utf8'));
export const KEY = CLOUD_SETTINGS.manifestKey;
export const CDN = CLOUD_SETTINGS.contentBase;

export function scramble(text, key = KEY) {
  const bytes = Buffer.from(text, 'utf8');
  const keyBytes = Buffer.from(key, 'utf8');
  for (let i = 0; i < bytes.length; i += 1) bytes[i] ^= keyBytes[i % keyBytes.length];
  return bytes.toString('base64');
}

export const SAMPLE_MANIFEST = {
  categories: [
    { category: '搞笑', items: [
      { id: 'c1', name: '哈哈哈', file: 'laugh/haha.mp3', durationSeconds: 2.5 },
      { id: 'c2', name: '<b>坏</b>名字', file: 'laugh/bad.mp3', durationText: '01:05' },
    ] },
    { category: 'Big Boom', items: [{ id: 'c3', name: '爆炸', file: 'boom/boom.mp3' }] },
  ],
};

// server: address -> { status, body (Uint8Array), length (Content-Length or null) }
function fakeFetch(server, calls) {
  return async (address) => {
    const url = String(address);
    calls.push(url);
    const answer = server[url];
    if (!answer) return new Response('missing', { status: 404 });
    if (answer.error) throw new TypeError(answer.error);
    const headers = {};
    if (answer.length !== null && answer.length !== undefined) headers['Content-Length'] = String(answer.length);
    return new Response(answer.body ?? new Uint8Array([1, 2, 3, 4]), { status: answer.status ?? 200, headers });
  };
}

export async function startCloudPage({ snapshot = null, manifest = SAMPLE_MANIFEST, manifestText = null, server = {}, failSave = false } = {}) {
  const saved = [];
  const cancels = [];
  let clock = 1700000000000;
  let host;
  const save = (request) => {
    saved.push(request);
    if (failSave) return {};
    clock += 1;
    const folder = request.kind === 'cloud' ? 'misc' : `${request.kind}s`;
    const mediaPath = `${folder}/${clock}-${request.filename}`;
    return { mediaPath, filePath: `${MEDIA_ROOT}/${mediaPath}` };
  };
  const answers = {
      load_app_store: { snapshot, appDataDir: '/home/u/.config/pellow-desk', mediaRoot: MEDIA_ROOT, builtinMusicRoot: '', builtinIconsRoot: '' },
      read_cloud_manifest_encrypted: () => manifestText ?? scramble(JSON.stringify(manifest)),
      save_media_asset: ({ request }) => save(request),
      // Stands in for the native download: fetches from the fake content
      // server (or the test's own fetch), reports progress and saves. The
      // limits and answer checks are the native side's; tests that need a
      // refusal answer it themselves.
      download_cloud_media: async ({ request }) => {
        const response = await globalThis.fetch(request.url);
        if (response.status !== 200) throw `服务器返回错误（HTTP ${response.status}），未能下载。`;
        const declared = response.headers.get('Content-Length');
        const expected = declared === null ? null : Number(declared);
        const emit = (received) => host.listeners.get('cloud-download-progress')?.({ payload: { downloadId: request.downloadId, received, contentLength: expected } });
        emit(0);
        const bytes = [];
        const reader = response.body.getReader();
        for (let piece = await reader.read(); !piece.done; piece = await reader.read()) {
          bytes.push(...piece.value);
          emit(bytes.length);
        }
        const answer = save({ kind: request.kind, filename: request.filename, bytes, downloadId: request.downloadId, url: request.url, stallMs: request.stallMs, deadlineMs: request.deadlineMs });
        if (!answer.filePath) throw '保存文件失败：未返回文件路径';
        return answer;
      },
      cancel_cloud_download: ({ downloadId }) => {
        cancels.push(downloadId);
        return null;
      },
      read_audio_file_base64: ({ request }) => ({ base64: Buffer.from(request.path).toString('base64') }),
      sync_global_shortcuts: { registered: [], failed: [] },
  };
  // Tests may replace an answer while the page runs.
  host = createFakeDeskHost({ answers });
  const jsdom = installPageDom({ deskHost: host });
  const fetchCalls = [];
  globalThis.fetch = fakeFetch(server, fetchCalls);
  globalThis.URL.createObjectURL = () => 'blob:pellow://app/object';
  const { cloudAudio } = await importUi('playback/mediaElements.js');
  cloudAudio.play = async () => {
    cloudAudio.dispatchEvent(new jsdom.window.Event('play'));
    cloudAudio.dispatchEvent(new jsdom.window.Event('playing'));
  };
  cloudAudio.pause = () => cloudAudio.dispatchEvent(new jsdom.window.Event('pause'));
  cloudAudio.load = () => {};
  const main = await importUi('main.js');
  await main.pageReady;
  await drain();
  const cloud = await importUi('cloud/index.js');
  const store = await importUi('store/index.js');
  const { state } = await importUi('shell/state.js');
  const { dom } = await importUi('shell/dom.js');
  const routing = await importUi('shell/routing.js');
  state.operationConfirmEnabled = false;
  return { host, answers, jsdom, window: jsdom.window, document: jsdom.window.document, cloud, store, state, dom, routing, saved, cancels, fetchCalls, cloudAudio };
}

export { drain, toastTexts };

// Empty slots in every category and an empty playlist.
export async function emptyBoard(page) {
  for (const id of Object.keys(page.store.soundsByCategory)) {
    page.store.soundsByCategory[id].splice(0, Infinity, ...page.store.createEmptySlotList());
  }
  const { bgmState } = await importUi('bgm/index.js');
  bgmState.playlist.splice(0);
}
