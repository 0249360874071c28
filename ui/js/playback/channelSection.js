// The settings section "channel": the audio outputs, the one in use, the
// listing and test buttons and the status line. Device labels and the status
// come from the system and are inserted as escaped text.
import { escapeAttr, escapeHtml } from '../shell/escape.js';
import { supportsAudioOutputRouting, normalizeAudioOutputDeviceId } from './outputRouting.js';
import {
  audioOutputState,
  getAudioOutputDeviceLabel,
  getAvailableAudioOutputDevices,
  getCurrentAudioOutputLabel,
} from './outputDevices.js';

function card(title, text) {
  return `<div class="settings-card channel-card"><div class="settings-card-title">${escapeHtml(title)}</div>`
    + `<div class="settings-card-text">${escapeHtml(text)}</div></div>`;
}

function deviceDetail(device) {
  if (device.deviceId === 'default') return '跟随系统当前默认输出设备。';
  if (String(device.label || '').trim()) return '点击激活后，后续播放会直接从这个通道输出。';
  return '当前系统未返回完整设备名称，仍可尝试激活试听。';
}

function deviceRow(device, position, activeId, supported) {
  const active = device.deviceId === activeId;
  const button = active
    ? '<button type="button" class="settings-btn active" disabled>当前通道</button>'
    : `<button type="button" class="settings-btn" data-settings-action="activate-output-device" data-device-id="${escapeAttr(device.deviceId)}"${supported ? '' : ' disabled'}>激活通道</button>`;
  return `<div class="channel-row${active ? ' active' : ''}">`
    + `<div class="channel-row-info"><div class="channel-row-title">${escapeHtml(getAudioOutputDeviceLabel(device, position))}</div>`
    + `<div class="channel-row-detail">${escapeHtml(deviceDetail(device))}</div></div>`
    + `<span class="channel-tag">${active ? '已激活' : '可选通道'}</span>${button}</div>`;
}

// The settings page starts a listing when the section is first shown; its
// buttons run the listing, the test and the activation of an output.
export function renderAudioOutputSection() {
  const supported = supportsAudioOutputRouting();
  const devices = getAvailableAudioOutputDevices();
  const activeId = normalizeAudioOutputDeviceId(audioOutputState.activeDeviceId);
  const status = audioOutputState.statusMessage
    ? `<div class="channel-status tone-${escapeAttr(audioOutputState.statusTone)}">${escapeHtml(audioOutputState.statusMessage)}</div>`
    : '';
  return '<div class="settings-box channel-box">'
    + '<div class="settings-box-head"><div class="settings-box-title">输出通道设置</div>'
    + '<div class="settings-box-desc">刷新系统里的输出通道后，选择一个通道激活。切换后，音效、背景音乐、录音试听和云端试听都会走这个通道播放。</div>'
    + '<div class="channel-actions">'
    + `<button type="button" class="settings-btn" data-settings-action="refresh-output-devices"${audioOutputState.refreshing ? ' disabled' : ''}>${audioOutputState.refreshing ? '刷新中...' : '刷新通道'}</button>`
    + `<button type="button" class="settings-btn" data-settings-action="preview-output-device"${audioOutputState.testing ? ' disabled' : ''}>${audioOutputState.testing ? '试听中...' : '试听通道'}</button>`
    + '</div></div>'
    + '<div class="channel-cards">'
    + card('当前通道', getCurrentAudioOutputLabel())
    + card('通道数量', `已识别 ${devices.length} 个输出通道`)
    + card('试听说明', '如果当前已经有音乐在播放，可以直接听新通道效果；如果没有播放，会自动用内置音效试听。')
    + card('当前能力', supported ? '支持手动切换输出通道' : '当前环境暂不支持手动切换，播放将跟随系统默认输出')
    + '</div>'
    + status
    + `<div class="channel-list">${devices.map((device, i) => deviceRow(device, i, activeId, supported)).join('')}</div>`
    + '</div>';
}
