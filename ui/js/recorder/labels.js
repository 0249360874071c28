// Display texts of the recorder's modes, formats and devices.
import { recorderState } from './recorderState.js';

export function formatRecorderSourceModeLabel(mode) {
  if (mode === 'screen') return '系统声';
  if (mode === 'micAndScreen') return '麦克风+系统声';
  return '麦克风';
}

function positiveNumber(value) {
  const number = Number(value);
  return Number.isFinite(number) && number > 0 ? number : 0;
}

export function formatRecorderSampleRateLabel(rate) {
  const value = positiveNumber(rate);
  if (!value) return '--';
  if (value < 1000) return `${value} Hz`;
  const khz = value / 1000;
  return Number.isInteger(khz) ? `${khz} kHz` : `${khz.toFixed(1)} kHz`;
}

export function formatRecorderBitrateLabel(rate) {
  const value = positiveNumber(rate);
  return value ? `${Math.round(value / 1000)} kbps` : '--';
}

export function getRecorderDeviceLabel() {
  const id = recorderState.settings.deviceId;
  if (!id || id === 'default') return '系统默认输入';
  const device = recorderState.devices.find((entry) => entry.deviceId === id);
  return device?.label || '指定输入设备';
}
