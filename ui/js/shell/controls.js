// The sounds page's bottom controller and the status line of the category bar.
import { state } from './state.js';
import { dom } from './dom.js';
import { uiText } from './uiText.js';
import { pageHooks } from './pageHooks.js';
import { paintRangeTrack } from './themes.js';
import { shortcutModeLabel } from './header.js';
import { setMediaIcon } from './mediaIcon.js';

const CONTROLLER_MODE_CLASS = { part: ' mode-part', global: ' mode-global' };

function clampPercent(value) {
  const number = Number(value);
  if (!Number.isFinite(number)) return 0;
  return Math.min(100, Math.max(0, number));
}

function setText(element, text) {
  if (element) element.textContent = text;
}

export function renderControls() {
  setText(dom.menuAddEmpty, uiText.manageCategories);
  setText(dom.overflowTip, uiText.slideMore);
  setText(dom.volumeLabel, uiText.volume);
  if (dom.volumeRange) {
    dom.volumeRange.value = String(state.volume);
    paintRangeTrack(dom.volumeRange);
  }
  setText(dom.volumeValue, String(state.volume));
  setText(dom.playingTag, state.playingName || uiText.playingIdle);
  if (dom.processCurrent) dom.processCurrent.style.width = `${clampPercent(state.process)}%`;
  if (dom.shortcutModeBtn) {
    dom.shortcutModeBtn.textContent = shortcutModeLabel(state.shortcutType);
    dom.shortcutModeBtn.className = `shortcut-mode-btn${CONTROLLER_MODE_CLASS[state.shortcutType] || ''}`;
  }
  if (dom.quickEditToggleInput) dom.quickEditToggleInput.checked = Boolean(state.soundQuickEdit);
  setText(dom.quickEditSwitchLabel, state.soundQuickEdit ? '快捷编辑: 开' : '快捷编辑: 关');
  if (dom.loopToggleInput) dom.loopToggleInput.checked = Boolean(state.isLoop);
  setText(dom.loopSwitchLabel, state.isLoop ? '循环: 开' : '循环: 关');
  setMediaIcon(dom.playPauseIcon, pageHooks.isSoundPlaying());
  const timeText = pageHooks.getPlayingTimeText();
  if (timeText) setText(dom.playingTime, timeText);
}

export function renderMenuState() {
  if (!dom.menuState) return;
  const status = pageHooks.getMenuStatus() || {};
  const dragLines = Array.isArray(status.dragLines) ? status.dragLines.map(String) : [];
  const message = dragLines[dragLines.length - 1] || String(status.playerError || '');
  dom.menuState.textContent = message;
  dom.menuState.title = dragLines.length ? dragLines.join('\n') : message;
}
