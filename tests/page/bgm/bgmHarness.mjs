// The real page (skeleton and every module) in jsdom with a fake page
// interface, and a stand-in for the music player's media element that plays
// by itself: play and pause fire their events, a load brings metadata on the
// next turn.
import { installPageDom, importUi, drain, toastTexts } from '../helpers/pageDom.mjs';
import { createFakeDeskHost } from '../helpers/fakeDeskHost.mjs';
import { installFakeMedia, FakeAudioContext } from '../playback/fakeMedia.mjs';

export const MEDIA_ROOT = '/home/u/.config/pellow-desk/media';

function fakeSaveAnswer(failNames) {
  let clock = 1700000000000;
  return ({ request }) => {
    if (failNames.includes(request.filename)) throw new Error(`disk full: ${request.filename}`);
    clock += 1;
    const mediaPath = `${request.kind}/${clock}-${request.filename}`;
    return { mediaPath, filePath: `${MEDIA_ROOT}/${mediaPath}` };
  };
}

// Every readable file holds its own path as bytes.
function fakeReadAnswer(unreadable) {
  return ({ request }) => {
    if (unreadable.includes(request.path)) throw new Error(`no such file: ${request.path}`);
    return { base64: Buffer.from(request.path).toString('base64') };
  };
}

// The native copy of a dropped path: it fails where the file cannot be read
// or the media folder refuses the name.
function fakeImportAnswer(unreadable, failNames) {
  const save = fakeSaveAnswer(failNames);
  return ({ request }) => {
    if (unreadable.includes(request.path)) throw new Error('No such file or directory');
    return save({ request: { kind: request.kind, filename: request.path.split('/').pop() } });
  };
}

function wrapFailing(answer) {
  return (args) => {
    try {
      return answer(args);
    } catch (error) {
      return Promise.reject(error.message);
    }
  };
}

export function fakeMediaElement(element, { durations = {}, refusePlay = () => false } = {}) {
  const media = { paused: true, readyState: 0, duration: Number.NaN, currentTime: 0, error: null, loads: 0 };
  const view = element.ownerDocument.defaultView;
  const fire = (type) => element.dispatchEvent(new view.Event(type));
  for (const key of ['paused', 'readyState', 'duration', 'error']) {
    Object.defineProperty(element, key, { configurable: true, get: () => media[key] });
  }
  Object.defineProperty(element, 'currentTime', {
    configurable: true,
    get: () => media.currentTime,
    set: (value) => { media.currentTime = value; },
  });
  element.load = () => {
    media.loads += 1;
    // As the load algorithm does: paused again, without a pause event.
    media.paused = true;
    media.readyState = 0;
    media.error = null;
    media.currentTime = 0;
    const src = element.getAttribute('src');
    if (!src) return;
    setTimeout(() => {
      if (element.getAttribute('src') !== src) return;
      media.readyState = 1;
      media.duration = durations[src] ?? 30;
      fire('loadedmetadata');
    }, 0);
  };
  element.play = async () => {
    if (refusePlay(element.getAttribute('src'))) throw new Error('NotAllowedError');
    if (media.paused) {
      media.paused = false;
      fire('play');
    }
  };
  element.pause = () => {
    if (media.paused) return;
    media.paused = true;
    fire('pause');
  };
  media.timeUpdate = (seconds) => {
    media.currentTime = seconds;
    fire('timeupdate');
  };
  media.fail = (code = 4) => {
    media.error = { code };
    fire('error');
  };
  return media;
}

// snapshot: what load_app_store answers; failSaves: file names the media
// folder refuses; unreadable: native paths that cannot be read. audioGraph:
// the elements of fakeMedia.mjs, whose clock a test moves, and an audio
// graph for the gain stage; media is then that stand-in's control.
export async function startBgmPage({ snapshot = null, failSaves = [], unreadable = [], route = 'bg-music', audioGraph = false } = {}) {
  const host = createFakeDeskHost({
    answers: {
      load_app_store: { snapshot, appDataDir: '/home/u/.config/pellow-desk', mediaRoot: MEDIA_ROOT, builtinMusicRoot: '', builtinIconsRoot: '' },
      save_media_asset: wrapFailing(fakeSaveAnswer(failSaves)),
      import_media_file: wrapFailing(fakeImportAnswer(unreadable, failSaves)),
      read_audio_file_base64: wrapFailing(fakeReadAnswer(unreadable)),
      sync_global_shortcuts: { registered: [], failed: [] },
    },
  });
  const jsdom = installPageDom({ deskHost: host });
  globalThis.URL.createObjectURL = () => 'blob:pellow://app/object';
  // jsdom's files cannot hand out their bytes as a promise; WebKit's can.
  const { Blob: PageBlob, FileReader } = jsdom.window;
  if (typeof PageBlob.prototype.arrayBuffer !== 'function') {
    PageBlob.prototype.arrayBuffer = function arrayBuffer() {
      return new Promise((resolve, reject) => {
        const reader = new FileReader();
        reader.onload = () => resolve(reader.result);
        reader.onerror = () => reject(reader.error);
        reader.readAsArrayBuffer(this);
      });
    };
  }
  if (audioGraph) globalThis.AudioContext = FakeAudioContext;
  const staged = audioGraph ? installFakeMedia(jsdom.window) : null;
  const { bgmAudio } = await importUi('playback/mediaElements.js');
  const media = staged ?? fakeMediaElement(bgmAudio);
  const main = await importUi('main.js');
  await main.pageReady;
  const bgm = await importUi('bgm/index.js');
  const { state } = await importUi('shell/state.js');
  const { pageHooks } = await importUi('shell/pageHooks.js');
  const { dom } = await importUi('shell/dom.js');
  const routing = await importUi('shell/routing.js');
  state.operationConfirmEnabled = false;
  if (route !== state.route) routing.setRoute(route);
  return { host, jsdom, window: jsdom.window, bgmAudio, media, bgm, state, pageHooks, dom, routing };
}

export { drain, toastTexts };

export function trackNames(bgm) {
  return bgm.bgmState.playlist.map((track) => track.name);
}

export function invocations(host, command) {
  return host.log.filter((entry) => entry.kind === 'invoke' && entry.command === command);
}

// A file as a picker or an in-page drop hands it over.
export function pickedFile(window, name, { type = '', relativePath = '' } = {}) {
  const file = new window.File([new Uint8Array([1, 2, 3])], name, { type });
  if (relativePath) Object.defineProperty(file, 'webkitRelativePath', { value: relativePath });
  return file;
}

// Sends a native drag-and-drop record the way the shell delivers it.
export function nativeDrop(host, type, paths = []) {
  const handler = host.listeners.get('drag-drop');
  if (!handler) throw new Error('no native drop subscription');
  return handler({ payload: { type, paths, position: { x: 10, y: 10 } } });
}
