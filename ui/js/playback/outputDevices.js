// Audio outputs: listing what the web view reports, activating one, and the
// test clip. Without per-element output choice everything follows the
// system default, and the page says so instead of claiming a switch.
import { state } from '../shell/state.js';
import { pageHooks, scheduleAppStoreSave } from '../shell/pageHooks.js';
import { listenNative } from '../shell/bridge.js';
import { failureCause } from '../shell/userMessages.js';
import { outputPreviewAudio, bgmAudio, cloudAudio, recorderAudio, isElementPlaying } from './mediaElements.js';
import { soundState } from './playbackState.js';
import { getCurrentSound } from './currentSound.js';
import { builtinReference, currentBgmTrack } from './libraryAccess.js';
import { ensureSoundAudioUrl, resolvePlaybackSourceUrl } from './itemSources.js';
import { createDemoAudioUrl } from './demoTone.js';
import {
  listSoundServerOutputs,
  normalizeAudioOutputDeviceId,
  routeAllAudioTo,
  supportsAudioOutputRouting,
} from './outputRouting.js';

export const OUTPUT_PREVIEW_SOUND_NAME = '轻微掌声';
const DEFAULT_DEVICE = Object.freeze({ deviceId: 'default', kind: 'audiooutput', label: '系统默认输出' });
const UNSUPPORTED_TEXT = '当前环境不支持手动切换输出通道，将跟随系统默认输出。';
const OUTPUT_LOST_EVENT = 'audio-output-device-lost';

export const audioOutputState = {
  devices: [],
  refreshing: false,
  testing: false,
  activeDeviceId: 'default',
  statusMessage: '',
  statusTone: 'idle',
};

function refreshChannelSection() {
  try {
    pageHooks.refreshSettingsSection('channel');
  } catch (error) {
    console.error('render channel section failed', error);
  }
}

export function setAudioOutputStatus(message, tone = 'info') {
  audioOutputState.statusMessage = String(message || '');
  audioOutputState.statusTone = tone;
  refreshChannelSection();
}

export function getAudioOutputDeviceLabel(device, position) {
  const label = typeof device?.label === 'string' ? device.label.trim() : '';
  if (label) return label;
  const id = normalizeAudioOutputDeviceId(device?.deviceId);
  if (id === 'default') return '系统默认输出';
  if (id === 'communications') return '通信输出';
  return `输出通道 ${position + 1}`;
}

export function getAvailableAudioOutputDevices() {
  return audioOutputState.devices.length ? audioOutputState.devices : [{ ...DEFAULT_DEVICE }];
}

function activeOutputId() {
  return normalizeAudioOutputDeviceId(audioOutputState.activeDeviceId || state.audioOutputDeviceId);
}

export function getCurrentAudioOutputLabel() {
  const id = activeOutputId();
  const devices = audioOutputState.devices;
  const position = devices.findIndex((device) => device.deviceId === id);
  if (position >= 0) return getAudioOutputDeviceLabel(devices[position], position);
  return getAudioOutputDeviceLabel({ deviceId: id, label: '' }, 0);
}

function quoted(prefix, name) {
  return name ? `${prefix}「${name}」` : prefix;
}

export function getCurrentPlaybackSummary() {
  if (soundState.isPlaying) return quoted('当前音效', getCurrentSound()?.name);
  if (isElementPlaying(bgmAudio)) return quoted('背景音乐', currentBgmTrack()?.name);
  if (isElementPlaying(cloudAudio)) return quoted('云端试听', pageHooks.getCloudPreviewName());
  if (isElementPlaying(recorderAudio)) return quoted('录音试听', pageHooks.getRecorderPreviewName());
  return '';
}

function failureMessage(error, fallback) {
  return failureCause(error, fallback);
}

function switchedText() {
  const label = getCurrentAudioOutputLabel();
  const summary = getCurrentPlaybackSummary();
  return summary ? `已切换到 ${label}，${summary} 会直接从这个通道输出。` : `已切换到 ${label}。`;
}

// Every element and audio context of the page is a stream of the web view,
// and the native side moves them all at once: one routing covers them.
export async function applyAudioOutputDevice(id, { persist = true, silent = false } = {}) {
  const deviceId = normalizeAudioOutputDeviceId(id);
  if (!supportsAudioOutputRouting()) {
    setAudioOutputStatus(UNSUPPORTED_TEXT, 'warn');
    return false;
  }
  try {
    await routeAllAudioTo(deviceId);
  } catch (error) {
    console.error('applyAudioOutputDevice failed', error);
    setAudioOutputStatus(`切换输出通道失败：${failureMessage(error, '当前系统不允许切换到这个通道')}`, 'error');
    return false;
  }
  state.audioOutputDeviceId = deviceId;
  audioOutputState.activeDeviceId = deviceId;
  if (persist) scheduleAppStoreSave();
  if (!silent) setAudioOutputStatus(switchedText(), 'success');
  return true;
}

// Outputs in the sound server's order, ids normalised, the first of each id
// kept, the system default first unless the web view reports it.
export function buildOutputDeviceList(mediaDevices) {
  const outputs = (Array.isArray(mediaDevices) ? mediaDevices : [])
    .filter((device) => device?.kind === 'audiooutput')
    .map((device) => ({ deviceId: normalizeAudioOutputDeviceId(device.deviceId), kind: 'audiooutput', label: typeof device.label === 'string' ? device.label : '' }));
  const list = outputs.some((device) => device.deviceId === 'default') ? outputs : [{ ...DEFAULT_DEVICE }, ...outputs];
  const seen = new Set();
  const unique = list.filter((device) => {
    if (seen.has(device.deviceId)) return false;
    seen.add(device.deviceId);
    return true;
  });
  return unique.length ? unique : [{ ...DEFAULT_DEVICE }];
}

// The sound server's outputs in the web view's device shape: the server's
// unique name is the id, its description (which may repeat) the label.
async function listOutputDevices() {
  const answer = await listSoundServerOutputs();
  const devices = Array.isArray(answer?.devices) ? answer.devices : [];
  return devices.map((device) => ({
    kind: 'audiooutput',
    deviceId: typeof device?.id === 'string' ? device.id : '',
    label: typeof device?.description === 'string' ? device.description : '',
  }));
}

// The chosen output went away: the native side already plays on the default
// output; the list, the stored choice and the status line follow.
async function handleOutputDeviceLost() {
  await hydrateAudioOutputDevices({ silent: true });
  setAudioOutputStatus(switchedText(), 'warn');
}

let lostListener = null;

async function listenForLostOutputs() {
  if (lostListener) return;
  lostListener = listenNative(OUTPUT_LOST_EVENT, () => {
    handleOutputDeviceLost().catch((error) => console.error('output device fallback failed', error));
  }).catch((error) => {
    lostListener = null;
    console.error('listen for lost outputs failed', error);
  });
  await lostListener;
}

export async function hydrateAudioOutputDevices({ silent = false } = {}) {
  audioOutputState.refreshing = true;
  refreshChannelSection();
  try {
    await listenForLostOutputs();
    audioOutputState.devices = buildOutputDeviceList(await listOutputDevices());
    const stored = normalizeAudioOutputDeviceId(state.audioOutputDeviceId);
    audioOutputState.activeDeviceId = stored;
    if (supportsAudioOutputRouting()) {
      const known = audioOutputState.devices.some((device) => device.deviceId === stored);
      await applyAudioOutputDevice(known ? stored : 'default', { persist: !known, silent: true });
      if (!silent) setAudioOutputStatus(`已刷新输出通道，共识别到 ${audioOutputState.devices.length} 个可选项。`, 'success');
    } else if (!silent) {
      setAudioOutputStatus(UNSUPPORTED_TEXT, 'warn');
    }
  } catch (error) {
    audioOutputState.devices = [{ ...DEFAULT_DEVICE }];
    console.error('hydrateAudioOutputDevices failed', error);
    if (!silent) setAudioOutputStatus(`刷新输出通道失败：${failureMessage(error, '无法读取系统音频设备')}`, 'error');
  } finally {
    audioOutputState.refreshing = false;
    refreshChannelSection();
  }
}

function buildPreviewItem() {
  const item = {
    index: -1,
    name: OUTPUT_PREVIEW_SOUND_NAME,
    src: `localsoundslib/music/${OUTPUT_PREVIEW_SOUND_NAME}.mp3`,
    audioUrl: '',
    mediaPath: '',
    filePath: '',
    sourceLabel: '默认音效',
  };
  item.filePath = builtinReference(item).filePath;
  return item;
}

async function playPreviewUrl(url) {
  outputPreviewAudio.pause();
  try {
    outputPreviewAudio.currentTime = 0;
  } catch {
    // nothing loaded yet
  }
  outputPreviewAudio.src = url;
  outputPreviewAudio.load();
  await outputPreviewAudio.play();
}

export async function previewAudioOutputChannel() {
  if (audioOutputState.testing) return;
  audioOutputState.testing = true;
  refreshChannelSection();
  try {
    const routed = await applyAudioOutputDevice(state.audioOutputDeviceId || 'default', { persist: false, silent: true });
    if (!routed && supportsAudioOutputRouting()) return;
    const label = getCurrentAudioOutputLabel();
    const summary = getCurrentPlaybackSummary();
    if (summary) {
      setAudioOutputStatus(`当前已有 ${summary} 正在播放，可直接试听 ${label} 的输出效果。`, 'success');
      return;
    }
    const item = buildPreviewItem();
    const url = await resolvePlaybackSourceUrl(item, ensureSoundAudioUrl(item));
    try {
      await playPreviewUrl(url || createDemoAudioUrl(6, 2));
    } catch (error) {
      // The clip is missing on disk and among the page's assets: a short
      // tone still lets the user hear the output.
      if (!url) throw error;
      console.warn('output preview clip failed, playing a tone', error);
      await playPreviewUrl(createDemoAudioUrl(6, 2));
    }
    setAudioOutputStatus(`正在通过 ${label} 试听「${item.name}」。`, 'success');
  } catch (error) {
    console.error('previewAudioOutputChannel failed', error);
    setAudioOutputStatus(`试听输出通道失败：${failureMessage(error, '未能播放试听音效')}`, 'error');
  } finally {
    audioOutputState.testing = false;
    refreshChannelSection();
  }
}

