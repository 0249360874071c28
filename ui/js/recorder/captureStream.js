// Opening the capture streams of a recording and listing input devices.
import { recorderState, recorderRuntime } from './recorderState.js';
import { getRecorderSourceSupport, isNativeCaptureRecorderMode } from './sourceSupport.js';
import { invokeNative } from '../shell/bridge.js';
import { isRecorderPageShown } from './feedback.js';
import { pageHooks } from '../shell/pageHooks.js';

export const NO_AUDIO_TRACK_TEXT = '当前环境没有返回可录制的音频轨道';

function audioConstraints() {
  const { channelCount, sampleRate, deviceId } = recorderState.settings;
  const constraints = { channelCount: Number(channelCount), sampleRate: Number(sampleRate) };
  if (deviceId && deviceId !== 'default') constraints.deviceId = { exact: deviceId };
  return constraints;
}

export async function createRecorderStream() {
  const mode = recorderState.sourceMode;
  const support = getRecorderSourceSupport(mode);
  if (!support.supported) throw new Error(support.reason);
  const devices = globalThis.navigator.mediaDevices;
  const opened = [];
  // Streams opened before a later step fails are still released by cleanup.
  recorderRuntime.sourceStreams = opened;
  if (mode === 'mic' || mode === 'micAndScreen') {
    opened.push(await devices.getUserMedia({ audio: audioConstraints() }));
  }
  if (mode === 'screen' || mode === 'micAndScreen') {
    const screen = await devices.getDisplayMedia({ audio: true, video: true });
    recorderRuntime.screenStream = screen;
    opened.push(screen);
  }
  const tracks = opened.flatMap((stream) => stream.getAudioTracks());
  if (!tracks.length) throw new Error(NO_AUDIO_TRACK_TEXT);
  return new globalThis.MediaStream(tracks);
}

// The sound server's inputs (monitors of outputs are not microphones) and
// whether anything can be recorded at all.
async function listNativeCaptureSources() {
  try {
    const answer = await invokeNative('list_capture_sources');
    const inputs = Array.isArray(answer?.inputs) ? answer.inputs : [];
    recorderState.devices = inputs
      .filter((input) => input && typeof input.id === 'string' && input.id)
      .map((input) => ({ deviceId: input.id, label: typeof input.description === 'string' ? input.description : '' }));
    recorderState.captureSources = {
      available: Boolean(answer?.available),
      hasInput: recorderState.devices.length > 0,
      hasOutput: Boolean(answer?.hasOutput),
    };
  } catch (error) {
    recorderState.devices = [];
    recorderState.captureSources = null;
    console.error('list_capture_sources failed', error);
  }
}

export async function hydrateRecorderDevices() {
  if (isNativeCaptureRecorderMode(recorderState.sourceMode)) {
    await listNativeCaptureSources();
    if (isRecorderPageShown()) pageHooks.renderRecorderPage();
    return;
  }
  try {
    const list = await globalThis.navigator.mediaDevices.enumerateDevices();
    recorderState.devices = list
      .filter((device) => device.kind === 'audioinput')
      .map((device) => ({ deviceId: device.deviceId, label: device.label || '' }));
  } catch (error) {
    recorderState.devices = [];
    console.error('enumerateDevices failed', error);
  }
  if (isRecorderPageShown() && recorderState.drawer === 'settings') pageHooks.renderRecorderPage();
}
