// The real page in jsdom with a fake page interface and stand-ins for the
// web view's capture: a microphone stream, a media recorder whose data the
// test decides, and the preview player's media element.
import { installPageDom, importUi } from '../helpers/pageDom.mjs';
import { createFakeDeskHost } from '../helpers/fakeDeskHost.mjs';
import { fakeMediaElement, drain, toastTexts } from '../bgm/bgmHarness.mjs';

export { drain, toastTexts };

export const MEDIA_ROOT = '/home/u/.config/pellow-desk/media';

class FakeTrack {
  constructor(kind) {
    this.kind = kind;
    this.stopped = false;
  }

  stop() {
    this.stopped = true;
  }
}

class FakeStream {
  constructor(tracks = []) {
    this.tracks = tracks;
  }

  getTracks() {
    return this.tracks;
  }

  getAudioTracks() {
    return this.tracks.filter((track) => track.kind === 'audio');
  }
}

// chunkSizes: sizes of the data pieces the recorder delivers when it stops.
function fakeRecorderClass(window, capture) {
  return class FakeMediaRecorder extends window.EventTarget {
    static isTypeSupported(type) {
      return capture.supportedTypes.includes(type);
    }

    constructor(stream, options = {}) {
      super();
      if (options.mimeType && !capture.supportedTypes.includes(options.mimeType)) {
        throw new Error(`NotSupportedError: ${options.mimeType}`);
      }
      this.stream = stream;
      this.options = options;
      this.mimeType = options.mimeType || capture.defaultType;
      this.state = 'inactive';
      capture.recorders.push(this);
    }

    start(timeslice) {
      this.timeslice = timeslice;
      this.state = 'recording';
    }

    pause() {
      this.state = 'paused';
    }

    resume() {
      this.state = 'recording';
    }

    stop() {
      this.state = 'inactive';
      setTimeout(() => {
        for (const size of capture.chunkSizes) {
          const event = new window.Event('dataavailable');
          event.data = new window.Blob([new Uint8Array(size)], { type: this.mimeType });
          this.dispatchEvent(event);
        }
        this.dispatchEvent(new window.Event('stop'));
      }, 0);
    }
  };
}

function installCapture(window, capture) {
  const mediaDevices = {
    async getUserMedia(constraints) {
      capture.requests.push(constraints);
      if (capture.refuse) throw new Error(capture.refuse);
      const stream = new FakeStream([new FakeTrack('audio')]);
      capture.streams.push(stream);
      return stream;
    },
    async enumerateDevices() {
      return capture.devices;
    },
  };
  Object.defineProperty(window.navigator, 'mediaDevices', { value: mediaDevices, configurable: true });
  window.MediaStream = FakeStream;
  window.MediaRecorder = fakeRecorderClass(window, capture);
  globalThis.MediaStream = window.MediaStream;
  globalThis.MediaRecorder = window.MediaRecorder;
  globalThis.Blob = window.Blob;
}

export async function startRecorderPage({ snapshot = null, platform = 'Linux x86_64', supportedTypes = ['audio/mp4'] } = {}) {
  const saved = [];
  const host = createFakeDeskHost({
    answers: {
      load_app_store: { snapshot, appDataDir: '/home/u/.config/pellow-desk', mediaRoot: MEDIA_ROOT, builtinMusicRoot: '', builtinIconsRoot: '' },
      save_media_asset: ({ request }) => {
        saved.push(request);
        const mediaPath = `recordings/${request.filename}`;
        return { mediaPath, filePath: `${MEDIA_ROOT}/${mediaPath}` };
      },
      sync_global_shortcuts: { registered: [], failed: [] },
    },
  });
  const jsdom = installPageDom({ deskHost: host });
  const { window } = jsdom;
  Object.defineProperty(window.navigator, 'platform', { value: platform, configurable: true });
  const capture = {
    supportedTypes,
    defaultType: 'audio/mp4',
    chunkSizes: [10, 0, 20],
    recorders: [],
    requests: [],
    streams: [],
    devices: [
      { kind: 'audioinput', deviceId: 'mic-1', label: 'USB <Mic>' },
      { kind: 'audiooutput', deviceId: 'out-1', label: 'Speakers' },
    ],
    refuse: '',
  };
  installCapture(window, capture);
  globalThis.URL.createObjectURL = () => 'blob:pellow://app/recording';
  if (typeof window.Blob.prototype.arrayBuffer !== 'function') {
    window.Blob.prototype.arrayBuffer = function arrayBuffer() {
      return new Promise((resolve) => {
        const reader = new window.FileReader();
        reader.onload = () => resolve(reader.result);
        reader.readAsArrayBuffer(this);
      });
    };
  }
  const { recorderAudio } = await importUi('playback/mediaElements.js');
  const media = fakeMediaElement(recorderAudio);
  const main = await importUi('main.js');
  await main.pageReady;
  const recorder = await importUi('recorder/index.js');
  const { state } = await importUi('shell/state.js');
  const routing = await importUi('shell/routing.js');
  const store = await importUi('store/index.js');
  state.operationConfirmEnabled = false;
  routing.setRoute('my-recorder');
  const wrap = window.document.getElementById('recorder-wrap');
  return { host, window, document: window.document, capture, saved, recorder, state, routing, store, wrap, media, recorderAudio };
}

export function recordingItem(overrides = {}) {
  return {
    id: 'rec-1',
    name: '第一条',
    src: '录音_2026-03-01-08-05-09.mp4',
    audioUrl: '',
    mediaPath: 'recordings/录音_2026-03-01-08-05-09.mp4',
    duration: 3.2,
    createdAt: '2026-03-01T08:05:09.000Z',
    sourceMode: 'mic',
    ...overrides,
  };
}

export function snapshotWithHistory(history, extra = {}) {
  return { recorder: { sourceMode: 'mic', importCategory: 'diy', history, ...extra } };
}

// Loads a recorder section as the store would, and forgets the view state
// an earlier test left (one page is shared by the tests of a file).
export async function loadRecorderSection(page, history, extra = {}) {
  const { restoreRecorderSection } = await importUi('recorder/snapshotSection.js');
  const { recorderState } = page.recorder;
  page.recorderAudio.pause();
  Object.assign(recorderState, { selectedIds: [], activeRecordId: null, lastSavedId: null, drawer: '', tip: '', error: '' });
  page.state.query = '';
  restoreRecorderSection({ history, ...extra });
  page.recorder.renderRecorderPage();
}
