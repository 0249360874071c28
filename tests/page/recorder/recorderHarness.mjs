// The real page in jsdom with a fake page interface and stand-ins for the
// web view's capture: a microphone stream, an audio context whose worklet
// node the test speaks for, the native encoder commands, and the preview
// player's media element.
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

class FakeNode {
  constructor(context) {
    this.context = context;
    this.connections = [];
  }

  connect(node) {
    this.connections.push(node);
  }

  disconnect(node) {
    this.connections = node ? this.connections.filter((entry) => entry !== node) : [];
  }
}

// The audio thread's side of the recorder: the test sends what the processor
// would (started, chunks); a "stop" is answered with the chunks of
// capture.finalChunks and "stopped" (with capture.stoppedFrames) unless
// capture.silentWorklet.
function fakeWorkletNodeClass(capture) {
  return class FakeAudioWorkletNode extends FakeNode {
    constructor(context, name, options) {
      super(context);
      this.name = name;
      this.options = options;
      this.received = [];
      this.port = {
        onmessage: null,
        postMessage: (message) => {
          this.received.push(message);
          if (message === 'stop' && !capture.silentWorklet) {
            setTimeout(() => {
              for (const size of capture.finalChunks) this.emit({ type: 'chunk', pcm: new ArrayBuffer(size) });
              this.emit({ type: 'stopped', frames: capture.stoppedFrames });
            }, 0);
          }
        },
      };
      capture.nodes.push(this);
    }

    emit(data) {
      this.port.onmessage?.({ data });
    }
  };
}

function fakeAudioContextClass(capture) {
  return class FakeAudioContext {
    constructor(options = {}) {
      this.sampleRate = options.sampleRate ?? 48000;
      this.closed = false;
      this.audioWorklet = {
        addModule: async (url) => {
          capture.modules.push(url);
          await capture.moduleGate;
        },
      };
      capture.contexts.push(this);
    }

    createMediaStreamSource(stream) {
      const node = new FakeNode(this);
      node.stream = stream;
      return node;
    }

    createAnalyser() {
      const node = new FakeNode(this);
      node.frequencyBinCount = 128;
      node.getByteFrequencyData = (values) => values.fill(capture.level);
      return node;
    }

    close() {
      this.closed = true;
      return Promise.resolve();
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
  globalThis.MediaStream = window.MediaStream;
  globalThis.AudioContext = fakeAudioContextClass(capture);
  globalThis.AudioWorkletNode = fakeWorkletNodeClass(capture);
  globalThis.Blob = window.Blob;
}

// The native encoder commands: sessions with the PCM bytes they received.
function encoderAnswers(capture) {
  let lastId = 0;
  const session = (id) => capture.sessions.find((entry) => entry.id === id);
  return {
    start_recording_encoder: ({ request }) => {
      lastId += 1;
      capture.sessions.push({ id: lastId, request, bytes: 0, chunks: 0, ended: '' });
      return { sessionId: lastId };
    },
    append_recording_pcm: ({ request }) => {
      if (capture.appendFailure) return Promise.reject(capture.appendFailure);
      const entry = session(request.sessionId);
      entry.bytes += Buffer.from(request.pcm, 'base64').length;
      entry.chunks += 1;
      return null;
    },
    finish_recording_encoder: ({ request }) => {
      const entry = session(request.sessionId);
      entry.ended = 'finished';
      entry.filename = request.filename;
      if (capture.finishFailure) return Promise.reject(capture.finishFailure);
      const mediaPath = `recordings/1772352309000-${request.filename}`;
      return { mediaPath, filePath: `${MEDIA_ROOT}/${mediaPath}`, durationSeconds: 1 };
    },
    abort_recording_encoder: ({ request }) => {
      session(request.sessionId).ended = 'aborted';
      return null;
    },
  };
}

// The sound server's capture on the native side: what it lists, the running
// recording's figures, and what a stop or the start-up recovery answers.
function nativeCaptureAnswers(capture) {
  const native = capture.native;
  const start = ({ request } = {}) => {
    native.starts.push(request ?? null);
    if (native.startFailure) return Promise.reject(native.startFailure);
    native.status = { recording: true, recordedMs: 0, levels: [], paused: false, interruption: '', firstSampleAtMs: 0 };
    return { startedAtMs: 1 };
  };
  const stop = ({ request }) => {
    native.stops.push(request);
    native.status = { recording: false };
    if (native.stopFailure) return Promise.reject(native.stopFailure);
    const mediaPath = `recordings/1772352309000-${request.filename}`;
    return request.shouldSave
      ? { saved: true, mediaPath, filePath: `${MEDIA_ROOT}/${mediaPath}`, durationSeconds: native.durationSeconds, sampleRate: 44100, channels: 1 }
      : { saved: false, mediaPath: '', filePath: '', durationSeconds: 0, sampleRate: 44100, channels: 1 };
  };
  const step = (name) => () => {
    native.steps.push(name);
    return null;
  };
  return {
    list_capture_sources: () => native.listing,
    start_capture_recording: start,
    start_windows_system_audio_recording: start,
    pause_capture_recording: step('pause'),
    resume_capture_recording: step('resume'),
    pause_windows_system_audio_recording: step('pause'),
    resume_windows_system_audio_recording: step('resume'),
    stop_capture_recording: stop,
    stop_windows_system_audio_recording: stop,
    get_capture_recording_status: () => native.status,
    recover_capture_recordings: () => ({ recovered: native.recovered }),
  };
}

export async function startRecorderPage({ snapshot = null, platform = 'Linux x86_64', native = {} } = {}) {
  const saved = [];
  const capture = {
    finalChunks: [64],
    stoppedFrames: undefined,
    moduleGate: null,
    silentWorklet: false,
    level: 128,
    appendFailure: null,
    finishFailure: null,
    sessions: [],
    contexts: [],
    nodes: [],
    modules: [],
    requests: [],
    streams: [],
    devices: [
      { kind: 'audioinput', deviceId: 'mic-1', label: 'USB <Mic>' },
      { kind: 'audiooutput', deviceId: 'out-1', label: 'Speakers' },
    ],
    refuse: '',
    native: {
      listing: { available: true, inputs: [{ id: 'alsa_input.usb', description: 'USB <Mic>' }], hasOutput: true },
      status: { recording: false },
      starts: [],
      stops: [],
      steps: [],
      startFailure: null,
      stopFailure: null,
      durationSeconds: 3.4,
      recovered: [],
      ...native,
    },
  };
  const host = createFakeDeskHost({
    answers: {
      load_app_store: { snapshot, appDataDir: '/home/u/.config/pellow-desk', mediaRoot: MEDIA_ROOT, builtinMusicRoot: '', builtinIconsRoot: '' },
      save_media_asset: ({ request }) => {
        saved.push(request);
        const mediaPath = `recordings/${request.filename}`;
        return { mediaPath, filePath: `${MEDIA_ROOT}/${mediaPath}` };
      },
      sync_global_shortcuts: { registered: [], failed: [] },
      ...encoderAnswers(capture),
      ...nativeCaptureAnswers(capture),
    },
  });
  const jsdom = installPageDom({ deskHost: host });
  const { window } = jsdom;
  Object.defineProperty(window.navigator, 'platform', { value: platform, configurable: true });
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
