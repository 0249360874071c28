// Choices made on the recorder page: source, target category, capture
// settings and the side sheets.
import { scheduleAppStoreSave } from '../shell/pageHooks.js';
import { showToast } from '../shell/toasts.js';
import { recorderState } from './recorderState.js';
import { getRecorderSourceSupport, RECORDER_SOURCE_MODES } from './sourceSupport.js';
import {
  formatRecorderSourceModeLabel,
  formatRecorderSampleRateLabel,
  formatRecorderBitrateLabel,
  getRecorderDeviceLabel,
} from './labels.js';
import { setRecorderFeedback, rerenderRecorderIfShown } from './feedback.js';
import { getCategoryName } from './historyActions.js';
import { hydrateRecorderDevices } from './captureStream.js';

export function chooseRecorderSource(mode) {
  if (!RECORDER_SOURCE_MODES.includes(mode) || recorderState.status !== 'idle') return;
  const support = getRecorderSourceSupport(mode);
  if (!support.supported) {
    setRecorderFeedback(support.reason, { toast: true });
    return;
  }
  recorderState.sourceMode = mode;
  const label = formatRecorderSourceModeLabel(mode);
  showToast(recorderState.status === 'idle'
    ? `录制声源已切换为${label}，点击主按钮开始录音。`
    : `录制声源已切换为${label}。`);
  scheduleAppStoreSave();
  rerenderRecorderIfShown();
}

export function chooseRecorderImportCategory(categoryId) {
  if (!categoryId) return;
  recorderState.importCategory = categoryId;
  showToast(`默认设置目标已切换为 ${getCategoryName(categoryId)}。`);
  scheduleAppStoreSave();
  rerenderRecorderIfShown();
}

const SETTING_TOASTS = {
  channelCount: (settings) => `录音声道已切换为 ${Number(settings.channelCount) === 2 ? '立体声' : '单声道'}。`,
  sampleRate: (settings) => `采样率已设置为 ${formatRecorderSampleRateLabel(settings.sampleRate)}。`,
  bitrate: (settings) => `比特率已设置为 ${formatRecorderBitrateLabel(settings.bitrate)}。`,
  deviceId: () => `输入设备已切换为 ${getRecorderDeviceLabel()}。`,
};

export function changeRecorderSetting(name, value) {
  if (!Object.hasOwn(SETTING_TOASTS, name)) return;
  if (name === 'deviceId') {
    recorderState.settings.deviceId = String(value || 'default');
  } else {
    const number = Number(value);
    if (!Number.isFinite(number) || number <= 0) return;
    recorderState.settings[name] = number;
  }
  showToast(SETTING_TOASTS[name](recorderState.settings));
  scheduleAppStoreSave();
  rerenderRecorderIfShown();
}

export function toggleRecorderDrawer(name) {
  recorderState.drawer = recorderState.drawer === name ? '' : name;
  rerenderRecorderIfShown();
  if (recorderState.drawer === 'settings') hydrateRecorderDevices();
}

export function closeRecorderDrawer() {
  recorderState.drawer = '';
  scheduleAppStoreSave();
  rerenderRecorderIfShown();
}
