// The settings section "ducking": speed, level, target and the automatic
// duck, drawn into the settings page, and the setters its buttons and number
// fields call (the settings page routes them here).
import { state } from '../shell/state.js';
import { pageHooks, scheduleAppStoreSave } from '../shell/pageHooks.js';
import { escapeAttr, escapeHtml } from '../shell/escape.js';
import { DUCKING_TARGETS, normalizeDuckingSpeedValue } from './volumeMath.js';
import {
  getDuckingTargetLabel,
  getDuckingVolumeMax,
  normalizeDuckingVolumeValue,
  syncDuckingSettingsConstraints,
  syncDuckingVolumes,
} from './ducking.js';

const SPEED_STEP = 0.2;

function card(title, body, tip) {
  return `<div class="settings-card ducking-card"><div class="settings-card-title">${escapeHtml(title)}</div>`
    + `${body}<div class="settings-card-tip">${escapeHtml(tip)}</div></div>`;
}

// The settings page routes data-settings-action clicks and data-settings-input
// changes to the setters below.
function stepper(field, value, { min, max, step }, hint) {
  const button = (direction, label) => `<button type="button" class="settings-btn" data-settings-action="duck-${field}-step" data-settings-direction="${direction}">${label}</button>`;
  return '<div class="ducking-stepper">'
    + button('decrease', '-')
    + `<input type="number" class="settings-input" data-settings-input="duck-${field}" min="${escapeAttr(min)}" max="${escapeAttr(max)}" step="${escapeAttr(step)}" value="${escapeAttr(value)}">`
    + button('increase', '+')
    + `</div><div class="settings-card-hint">${escapeHtml(hint)}</div>`;
}

function choice(action, value, label, active) {
  return `<button type="button" class="settings-btn${active ? ' active' : ''}" data-settings-action="${escapeAttr(action)}" data-settings-value="${escapeAttr(value)}">${escapeHtml(label)}</button>`;
}

export function renderDuckingSection() {
  syncDuckingSettingsConstraints(false);
  const speed = normalizeDuckingSpeedValue(state.duckingSpeed).toFixed(1);
  const max = getDuckingVolumeMax();
  const targets = DUCKING_TARGETS.map((target) => choice('set-duck-target', target, getDuckingTargetLabel(target), state.duckingTarget === target)).join('');
  const auto = choice('set-auto-duck', 'on', '是', Boolean(state.autoDuckOnSound)) + choice('set-auto-duck', 'off', '否', !state.autoDuckOnSound);
  return '<div class="settings-box ducking-box">'
    + '<div class="settings-box-head"><div class="settings-box-title">闪避/压音</div>'
    + '<div class="settings-box-desc">这里统一控制手动压音和播放音效时的自动闪避逻辑。</div></div>'
    + card('闪避速度', stepper('speed', speed, { min: 0.2, max: 4, step: 0.2 }, `当前 ${speed}，推荐设置为 2.0`),
      '(闪避速度：数字越小按下闪避后音量减小/恢复越快，反之则慢，最大为4,推荐设置为2)')
    + card('闪避后音量', stepper('volume', state.duckingVolume, { min: 0, max, step: 1 }, `当前最大可设置为 ${max}`),
      '(闪避后音量：按下闪避后音乐的音量减小到这个值)')
    + card('闪避内容', `<div class="ducking-choices">${targets}</div>`, '(闪避内容：受闪避效果影响的音乐播放内容)')
    + card('播放音效时是否自动闪避背景音乐', `<div class="ducking-choices">${auto}</div>`,
      '(开启后，播放音效时，如果背景音乐也在播放，背景音乐会被闪避)')
    + '<div class="settings-highlight ducking-shortcut-tip"><div class="settings-highlight-title">快捷键提示</div>'
    + '<div class="settings-highlight-text">请进入快捷键（热键）设置面板，设置闪避/压音快捷键使用此功能</div>'
    + '<button type="button" class="settings-btn" data-settings-action="go-shortcut-settings">前往快捷键设置</button></div>'
    + '</div>';
}

function refresh() {
  pageHooks.refreshSettingsSection('ducking');
}

// A changed level or target applies to what plays now; a changed speed
// applies from the next ramp on.
function commit({ applyNow }) {
  scheduleAppStoreSave();
  if (applyNow) syncDuckingVolumes(true);
  refresh();
}

export function setDuckingSpeed(value) {
  state.duckingSpeed = normalizeDuckingSpeedValue(value);
  commit({ applyNow: false });
}

export function setDuckingVolume(value) {
  state.duckingVolume = normalizeDuckingVolumeValue(value, state.duckingTarget);
  commit({ applyNow: true });
}

export function setDuckingTarget(target) {
  if (!DUCKING_TARGETS.includes(target)) return;
  state.duckingTarget = target;
  syncDuckingSettingsConstraints(false);
  commit({ applyNow: true });
}

export function setAutoDuckOnSound(on) {
  state.autoDuckOnSound = Boolean(on);
  commit({ applyNow: true });
}

export function stepDuckingField(field, direction) {
  const sign = Number(direction) < 0 ? -1 : 1;
  if (field === 'speed') setDuckingSpeed(normalizeDuckingSpeedValue(state.duckingSpeed) + sign * SPEED_STEP);
  else if (field === 'volume') setDuckingVolume(Number(state.duckingVolume) + sign);
}
