// The music page's top text: a fixed first line and a second line with the
// import's progress, its result or a hint. It also locks the import buttons
// while an import runs.
import { dom } from '../shell/dom.js';
import { escapeHtml, escapeAttr } from '../shell/escape.js';
import { bgmState } from './bgmState.js';

export const BGM_TOP_FIRST_LINE = '点击左侧按钮添加音乐，或直接拖拽音频文件到下方列表区域。';
const HINT_LINE = '支持 mp3、wav、ogg、m4a、flac、aac、webm，导入后的音乐会排在列表最前面。';

// { text, tone } of the second line.
export function bgmTopSecondLine(music = bgmState) {
  if (music.importInProgress) {
    const total = Math.max(music.importProgressTotal, 1);
    const line = `正在导入 ${music.importProgressCurrent}/${total} · 成功 ${music.importSuccessCount} · 失败 ${music.importFailedCount}`;
    return { text: music.importFilePercent ? `${line} · 当前文件 ${music.importFilePercent}` : line, tone: 'progress' };
  }
  if (music.importStatusText) return { text: music.importStatusText, tone: music.importStatusTone || 'info' };
  return { text: HINT_LINE, tone: 'highlight' };
}

export function bgmTopTooltip(music = bgmState) {
  const tip = `${BGM_TOP_FIRST_LINE} ${bgmTopSecondLine(music).text}`;
  return music.importInProgress && music.importCurrentName ? `${tip} 当前：${music.importCurrentName}` : tip;
}

export function syncBgmTopText() {
  const second = bgmTopSecondLine();
  if (dom.bgmTopText) {
    dom.bgmTopText.innerHTML = `<span class="bgm-top-line">${escapeHtml(BGM_TOP_FIRST_LINE)}</span>`
      + `<span class="bgm-top-status is-${escapeAttr(second.tone)}">${escapeHtml(second.text)}</span>`;
    dom.bgmTopText.title = bgmTopTooltip();
  }
  for (const button of [dom.bgmImportFiles, dom.bgmImportFolder]) {
    if (button) button.disabled = Boolean(bgmState.importInProgress);
  }
}
