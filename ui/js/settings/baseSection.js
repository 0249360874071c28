// Content of the settings section "base": what a second trigger of the
// playing sound does, the hotkey volume step, confirmations and the reset.
import { state } from '../shell/state.js';
import { escapeAttr, escapeHtml } from '../shell/escape.js';
import { normalizeShortcutVolumeStep } from '../hotkeys/appShortcutItems.js';

function choice(action, value, label, active) {
  return `<button type="button" class="settings-btn${active ? ' active' : ''}" data-settings-action="${escapeAttr(action)}" data-settings-value="${escapeAttr(value)}">${escapeHtml(label)}</button>`;
}

function card(title, line, body, extraClass = '') {
  return `<div class="settings-card${extraClass}"><div class="settings-card-title">${escapeHtml(title)}</div>`
    + `<div class="settings-card-text">${escapeHtml(line)}</div>${body}</div>`;
}

function volumeStepper(step) {
  const stepButton = (direction, label) => `<button type="button" class="settings-btn" data-settings-action="shortcut-volume-step" data-settings-direction="${direction}">${label}</button>`;
  return '<div class="settings-stepper">'
    + stepButton('decrease', '-')
    + `<input type="number" class="settings-input" min="5" max="100" step="5" data-settings-input="shortcut-volume-step" value="${escapeAttr(step)}">`
    + stepButton('increase', '+')
    + `</div><div class="settings-card-hint">当前每次调整 ${escapeHtml(step)}</div>`;
}

export function renderBaseSection() {
  const pause = state.soundPlaybackAction === 'pause';
  const confirmOn = state.operationConfirmEnabled !== false;
  const step = normalizeShortcutVolumeStep(state.shortcutVolumeStep);
  return '<div class="settings-box">'
    + '<div class="settings-box-head"><div class="settings-box-title">常用控制</div>'
    + '<div class="settings-box-desc">这里只保留最核心的基础项，减少干扰，调完立即生效。</div></div>'
    + '<div class="settings-card-grid settings-base-grid">'
    + card('音效停止 / 暂停选项', '再次触发当前正在播放的同一个音效时，决定是暂停保留进度，还是立即停止并回到开头。',
      `<div class="settings-choices">${choice('sound-playback-mode', 'pause', '暂停播放', pause)}${choice('sound-playback-mode', 'stop', '停止播放', !pause)}</div>`)
    + card('快捷键控制音量变化幅度', '预设快捷键调整主音量时的每次变化值。默认 10，最低 5，最高 100。', volumeStepper(step))
    + card('弹框提醒', '控制删除、清空、初始化等操作前的提醒弹框。关闭后，这类操作会直接执行。',
      `<div class="settings-choices">${choice('operation-confirm-mode', 'on', '默认开启', confirmOn)}${choice('operation-confirm-mode', 'off', '关闭提醒', !confirmOn)}</div>`)
    + card('初始化软件', '会清空本地音效分类、背景音乐、录音、快捷键、颜色和个性化配置，并恢复到首次安装的初始状态。',
      '<button type="button" class="settings-btn danger" data-settings-action="reset-app">初始化软件</button>'
      + '<div class="settings-card-hint">建议先导出一份 <code>.pellow</code> 备份，避免误清空后无法恢复。</div>',
      ' settings-danger-card')
    + '</div></div>';
}
