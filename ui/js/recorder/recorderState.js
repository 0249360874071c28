// The recorder page's model and the running recording's resources.

export const DEFAULT_RECORDER_TIP = '点击主按钮开始录音';
export const WAVEFORM_BAR_COUNT = 20;

export function defaultRecorderSettings() {
  return { channelCount: 1, sampleRate: 44100, bitrate: 128000, deviceId: 'default' };
}

// The resting picture: low ends and a gentle zig-zag between them.
export function initialWaveform() {
  const bars = [3];
  for (let i = 1; i <= WAVEFORM_BAR_COUNT - 2; i += 1) bars.push(6 + ((i * 7) % 18));
  bars.push(3);
  return bars;
}

// After a recording ends the inner bars rest flat.
export function restingWaveform() {
  return [3, ...Array(WAVEFORM_BAR_COUNT - 2).fill(8), 3];
}

export const recorderState = {
  status: 'idle',
  sourceMode: 'mic',
  drawer: '',
  timeMs: 0,
  tip: DEFAULT_RECORDER_TIP,
  error: '',
  history: [],
  devices: [],
  // What the sound server offers to record, once listed: {available, hasInput, hasOutput}.
  captureSources: null,
  selectedIds: [],
  importCategory: 'diy',
  activeRecordId: null,
  lastSavedId: null,
  pendingSave: false,
  waveform: initialWaveform(),
  settings: defaultRecorderSettings(),
};

export function emptyRecorderRuntime() {
  return {
    stream: null,
    screenStream: null,
    sourceStreams: [],
    nativeMode: '',
    // The native capture's count and levels (nativeCaptureWatch.js).
    nativeWatch: null,
    // The recording's recorder (pcmRecorder.js), with the media recorder's life cycle.
    recorder: null,
    chunks: [],
    startAt: 0,
    tickTimer: null,
    audioContext: null,
    analyser: null,
    stopRequested: false,
  };
}

export const recorderRuntime = emptyRecorderRuntime();
