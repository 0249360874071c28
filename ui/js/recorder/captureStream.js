// Opening the capture streams of a recording and listing input devices.
import { recorderState, recorderRuntime } from './recorderState.js';
import { getRecorderSourceSupport } from './sourceSupport.js';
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

export async function hydrateRecorderDevices() {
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
