// The drawer's fixed content. Only constant texts here; every item text is
// written later as text content or a field value.
import { WAVEFORM_CARD_MARKUP } from './waveformMarkup.js';

const FADE_RANGE = 'min="100" max="1000" step="50"';

function cutNudges(field) {
  return `<span class="editor-cut-nudges">
      <button type="button" class="editor-btn editor-nudge" data-editor-cut-step="${field}" data-step-direction="increase">▲</button>
      <button type="button" class="editor-btn editor-nudge" data-editor-cut-step="${field}" data-step-direction="decrease">▼</button>
    </span>`;
}

function presetButtons(kind, values) {
  return values.map(([value, label]) => `<button type="button" class="editor-btn editor-preset" data-editor-style-preset="${kind}:${value}">${label}</button>`).join('');
}

const BASE_PANEL = `
  <section id="panel-base" class="editor-panel active">
    <label class="editor-field"><span id="field-name">音效名称</span>
      <span class="editor-name-row"><input id="edit-name" type="text" maxlength="10" autocomplete="off"><span id="edit-name-counter" class="editor-counter">0/10</span></span>
    </label>
    <div class="editor-colors">
      <label>背景色 <input id="edit-bg-color" type="color"></label>
      <label>文字色 <input id="edit-text-color" type="color"></label>
    </div>
    <div class="editor-base-actions">
      <button type="button" id="editor-preview-play" class="editor-btn editor-preview-play"><span id="editor-preview-icon" class="editor-preview-icon media-icon" data-icon="play" aria-label="播放"></span><span class="editor-preview-label">试听当前音效</span></button>
      <button type="button" id="editor-replace-file" class="editor-btn">替换本地音效</button>
      <button type="button" id="editor-reset-sound" class="editor-btn danger">初始化音效</button>
    </div>
    <div class="editor-preview-strip" title="拖动定位试听位置">
      <div id="editor-preview-progress" class="editor-preview-progress disabled">
        <div id="editor-preview-progress-current" class="editor-preview-progress-current"></div>
        <div id="editor-preview-progress-thumb" class="editor-preview-progress-thumb"></div>
      </div>
      <span id="editor-preview-time" class="editor-preview-time">00:00 / 00:00</span>
    </div>
    <div class="editor-card">
      <div class="editor-card-head"><strong>淡入播放</strong><span class="editor-note">开启后播放音量平滑拉起，起播更柔和。</span></div>
      <label class="editor-check"><input id="edit-fade-in" type="checkbox"><span id="field-fade-in">启用淡入</span></label>
      <label class="editor-field">淡入时长 (ms) <input id="edit-fade-in-time" type="number" ${FADE_RANGE}></label>
      <label class="editor-field">淡入时长滑杆 <input id="edit-fade-in-time-range" type="range" ${FADE_RANGE}></label>
    </div>
    <div id="editor-base-meta" class="editor-card editor-base-meta"></div>
  </section>`;

function shortcutRow(scope, label) {
  return `
    <div class="editor-shortcut-row">
      <label class="editor-check"><input id="edit-use-${scope}" type="checkbox"><span id="field-use-${scope}">${label}</span></label>
      <input id="edit-${scope}-shortcut" type="text" readonly placeholder="未设置">
      <button type="button" id="capture-${scope}-shortcut" class="editor-btn">开始录制</button>
      <button type="button" id="clear-${scope}-shortcut" class="editor-btn">清除</button>
    </div>`;
}

const SHORTCUT_PANEL = `
  <section id="panel-shortcut" class="editor-panel">
    <h4>快捷键</h4>
    <div class="editor-card-head"><span id="editor-shortcut-mode-pill" class="editor-mode-pill"></span><span class="editor-note">点击开始录制，按下你需要的快捷键，再保存。</span></div>
    ${shortcutRow('global', '全局快捷键')}
    ${shortcutRow('part', '局部快捷键')}
    <p class="editor-note">支持单键和组合键，<code>NUM</code> 开头表示小键盘输入。</p>
    <p id="shortcut-capture-tip" class="editor-tip"></p>
  </section>`;

const CUT_PANEL = `
  <section id="panel-cut" class="editor-panel">
    <h4>音效剪辑</h4>
    <label class="editor-check"><input id="edit-has-cut" type="checkbox"><span id="field-has-cut">已剪辑音效片段</span></label>
    <p id="cut-summary" class="editor-note"></p>
    <div id="editor-cut-time-format" class="editor-segmented">
      <button type="button" class="editor-btn" data-cut-time-format="seconds">秒数</button>
      <button type="button" class="editor-btn" data-cut-time-format="clock">时分秒</button>
    </div>
    <div class="editor-cut-fields">
      <label class="editor-field">起始时间 <span class="editor-cut-input"><input id="edit-cut-start" type="text" autocomplete="off">${cutNudges('start')}</span></label>
      <label class="editor-field">结束时间 <span class="editor-cut-input"><input id="edit-cut-end" type="text" autocomplete="off">${cutNudges('end')}</span></label>
      <label class="editor-field">起始滑杆 <input id="edit-cut-start-range" type="range" min="0" step="0.1" max="0"></label>
      <label class="editor-field">结束滑杆 <input id="edit-cut-end-range" type="range" min="0" step="0.1" max="0"></label>
    </div>
    <div class="editor-presets">
      <button type="button" class="editor-btn editor-preset" data-editor-cut-preset="full">完整</button>
      <button type="button" class="editor-btn editor-preset" data-editor-cut-preset="intro-1">前 1s</button>
      <button type="button" class="editor-btn editor-preset" data-editor-cut-preset="intro-3">前 3s</button>
      <button type="button" class="editor-btn editor-preset" data-editor-cut-preset="middle-5">中间 5s</button>
      <button type="button" class="editor-btn editor-preset" data-editor-cut-preset="outro-3">后 3s</button>
    </div>
    <div class="editor-base-actions">
      <button type="button" id="preview-cut-sound" class="editor-btn">试听剪辑</button>
      <button type="button" id="clear-cut-sound" class="editor-btn">清除剪辑</button>
    </div>
    ${WAVEFORM_CARD_MARKUP}
  </section>`;

const STYLE_PANEL = `
  <section id="panel-style" class="editor-panel">
    <h4>个性化</h4>
    <div class="editor-card">
      <div class="editor-card-head"><strong>播放速度</strong></div>
      <label class="editor-check"><input id="edit-use-speed" type="checkbox">启用自定义速度</label>
      <label class="editor-field"><span id="field-speed">播放速度</span> <input id="edit-speed" type="text" inputmode="decimal"></label>
      <label class="editor-field">速度滑杆 <input id="edit-speed-range" type="range" min="0.5" max="2" step="0.1"></label>
      <div class="editor-presets">${presetButtons('speed', [['0.8', '0.8x'], ['1.0', '1.0x'], ['1.2', '1.2x'], ['1.5', '1.5x']])}</div>
    </div>
    <div class="editor-card">
      <div class="editor-card-head"><strong>音量大小</strong></div>
      <label class="editor-check"><input id="edit-use-sound-vol" type="checkbox">启用自定义音量</label>
      <label class="editor-field"><span id="field-sound-vol">个性化音量</span> <input id="edit-sound-vol" type="text" inputmode="numeric"></label>
      <label class="editor-field">音量滑杆 <input id="edit-sound-vol-range" type="range" min="0" max="300" step="1"></label>
      <div class="editor-presets">${presetButtons('volume', [['100', '100%'], ['150', '150%'], ['200', '200%'], ['300', '300%']])}</div>
    </div>
    <div class="editor-base-actions">
      <button type="button" class="editor-btn" data-editor-style-reset="speed">重置速度</button>
      <button type="button" class="editor-btn" data-editor-style-reset="volume">重置音量</button>
      <button type="button" class="editor-btn" data-editor-style-reset="all">全部重置</button>
      <button type="button" id="preview-style-btn" class="editor-btn">试听音效</button>
    </div>
  </section>`;

export const EDITOR_DRAWER_MARKUP = `
  <div class="editor-head">
    <div><h3 id="editor-title" class="editor-title">编辑音效</h3><p id="editor-subtitle" class="editor-subtitle"></p></div>
    <button type="button" id="editor-close" class="editor-btn editor-close">✕</button>
  </div>
  <div id="editor-tabs" class="editor-tabs"></div>
  <div class="editor-body">${BASE_PANEL}${SHORTCUT_PANEL}${CUT_PANEL}${STYLE_PANEL}</div>
  <div class="editor-bottom">
    <button type="button" id="editor-copy" class="editor-btn">复制音效</button>
    <button type="button" id="editor-clear" class="editor-btn">清空信息</button>
    <button type="button" id="editor-delete" class="editor-btn danger">删除按钮</button>
    <button type="button" id="editor-save" class="editor-btn primary">保存修改</button>
  </div>`;
