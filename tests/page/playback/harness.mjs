// Loads the playback modules into the page skeleton with a fake page
// interface, fake media elements, the real library with a media folder at
// /media, and files on a fake disk.
import { installPageDom, importUi, settle } from '../helpers/pageDom.mjs';
import { createFakeDeskHost } from '../helpers/fakeDeskHost.mjs';
import { installFakeMedia, FakeAudioContext } from './fakeMedia.mjs';

export { settle, FakeAudioContext };

function nativeFailure(path) {
  return `No such file or directory (os error 2): ${path}`;
}

// files: path -> bytes on the fake disk. gates: path -> promise the reads of
// that path wait for (a slow disk). mediaBase: the media server's base
// address the shell offers (none by default).
export async function loadPlayback({ files = {}, audioContext = false, bridge = true, mediaBase = '' } = {}) {
  const disk = new Map(Object.entries(files).map(([path, bytes]) => [path, Uint8Array.from(bytes)]));
  const gates = new Map();
  const readFile = async (args) => {
    const path = String(args?.request?.path ?? '').trim();
    if (gates.has(path)) await gates.get(path);
    if (!path) throw 'audio path is empty';
    if (!disk.has(path)) throw nativeFailure(path);
    return disk.get(path);
  };
  const host = createFakeDeskHost({
    answers: {
      read_audio_file_base64: async (args) => ({ base64: Buffer.from(await readFile(args)).toString('base64') }),
      read_audio_file_bytes: async (args) => [...(await readFile(args))],
    },
  });
  if (mediaBase) host.mediaFileSrc = (path) => (path ? `${mediaBase}${encodeURIComponent(String(path))}` : '');
  // Local files load from their file:// address (no shell conversion).
  delete host.convertFileSrc;
  const jsdom = installPageDom({ deskHost: bridge ? host : undefined });
  const media = installFakeMedia(jsdom.window);
  if (audioContext) globalThis.AudioContext = FakeAudioContext;
  const { replacePageHooksForTest, pageHooks } = await importUi('shell/pageHooks.js');
  const { state } = await importUi('shell/state.js');
  const { collectDomElements } = await importUi('shell/dom.js');
  collectDomElements();

  const { soundsByCategory } = await importUi('store/library.js');
  (await importUi('store/storeRuntime.js')).storeRuntime.mediaRoot = '/media';
  // categories: the real library's lists; setting it replaces them all.
  const library = {
    bgm: null,
    redownload: async () => '',
    get categories() { return soundsByCategory; },
    set categories(lists) {
      for (const id of Object.keys(soundsByCategory)) delete soundsByCategory[id];
      Object.assign(soundsByCategory, lists);
    },
  };
  const toasts = [];
  replacePageHooksForTest({
    getBgmState: () => library.bgm,
    redownloadCloudItemToLocal: (...args) => library.redownload(...args),
  });
  await importUi('playback/playbackHooks.js');
  const playback = await importUi('playback/soundEngine.js');
  (await importUi('playback/soundEvents.js')).bindSoundAudioEvents();
  const mediaElements = await importUi('playback/mediaElements.js');
  const pool = await importUi('playback/soundElementPool.js');
  const playbackState = await importUi('playback/playbackState.js');
  return {
    host, media, disk, gates, library, toasts, state, pageHooks, replacePageHooksForTest, playback, pool,
    // The element the sound player plays through now.
    get soundAudio() { return mediaElements.soundAudio; },
    bgmAudio: mediaElements.bgmAudio, ...playbackState,
    reads: (command) => host.log.filter((entry) => entry.kind === 'invoke' && entry.command === command).map((entry) => entry.args.request.path),
  };
}

// A named slot with a file on the fake disk.
export function slot(index, fields = {}) {
  return { index, name: `声音${index}`, range: false, filePath: '', mediaPath: '', src: '', audioUrl: '', ...fields };
}

// Waits until the page has run every queued callback a few times over.
export async function flush(rounds = 5) {
  for (let i = 0; i < rounds; i += 1) await settle();
}
