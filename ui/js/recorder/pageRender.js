// The recorder page, drawn from the recorder's state on every change.
import { dom } from '../shell/dom.js';
import { escapeAttr, escapeHtml } from '../shell/escape.js';
import { formatDateTime, formatRecorderTime } from '../shell/timeFormat.js';
import { recorderState } from './recorderState.js';
import { normalizeRecorderSourceMode } from './sourceSupport.js';
import { formatRecorderSourceModeLabel, getRecorderDeviceLabel } from './labels.js';
import { getLatestRecorderItem } from './historyItems.js';
import { getCategoryName, isRecorderItemPlaying } from './historyActions.js';
import { getRecorderPrimaryActionMode } from './session.js';
import { getRecorderStatusMeta } from './statusMeta.js';
import { renderRecorderDrawerContent } from './drawerRender.js';
import { figure, sourceButtons, categorySelect, playLabel } from './markupParts.js';
import { bindRecorderPageEvents } from './pageEvents.js';

const PRIMARY_LABELS = { start: '开始录音', pause: '暂停录音', stop: '停止录音', resume: '继续录音' };

function barHeight(value) {
  return `${Math.max(6, Number(value) || 0)}px`;
}

function levelBars() {
  const last = recorderState.waveform.length - 1;
  return recorderState.waveform.map((value, index) => {
    const edge = index === 0 || index === last ? ' edge' : '';
    return `<span class="recorder-bar${edge}" style="height:${barHeight(value)}"></span>`;
  }).join('');
}

// The running time and the level bars change on every tick of a recording;
// everything else rarely. When nothing else changed they are set in place,
// so the spinning disc keeps turning and the bars' height changes animate
// (a whole new page would restart both every 160 ms).
const TIME_SLOT = '\u0000time\u0000';
const BARS_SLOT = '\u0000bars\u0000';
const drawnPages = new WeakMap();

function updateTimeAndBars(wrap) {
  const time = wrap.querySelector('.recorder-time');
  const bars = wrap.querySelectorAll('.recorder-bar');
  if (!time || bars.length !== recorderState.waveform.length) return false;
  time.textContent = formatRecorderTime(recorderState.timeMs);
  bars.forEach((bar, index) => {
    const height = barHeight(recorderState.waveform[index]);
    if (bar.style.height !== height) bar.style.height = height;
  });
  return true;
}

function drawerButton(name, label) {
  const active = recorderState.drawer === name ? ' active' : '';
  return `<button type="button" class="recorder-drawer-btn${active}" data-recorder-drawer="${name}">${label}</button>`;
}

function latestPanel() {
  const latest = getLatestRecorderItem();
  if (!latest) {
    return '<div class="recorder-latest empty"><strong>还没有保存过录音</strong><p>开始录音后，这里会显示最近保存的内容。</p></div>';
  }
  const id = escapeAttr(latest.id);
  const meta = [formatDateTime(latest.createdAt), formatRecorderSourceModeLabel(latest.sourceMode), formatRecorderTime(latest.duration * 1000)].join(' · ');
  const playText = isRecorderItemPlaying(latest.id) ? '暂停试听' : '试听最新录音';
  return `<div class="recorder-latest"><span class="recorder-kicker">最近保存</span>
      <strong class="recorder-latest-name">${escapeHtml(latest.name)}</strong>
      <p class="recorder-latest-meta">${escapeHtml(meta)}</p>
      <div class="recorder-latest-actions">
        <button type="button" data-recorder-action="play" data-recorder-id="${id}">${playText}</button>
        <button type="button" data-recorder-action="import" data-recorder-id="${id}">${escapeHtml(`设置到 ${getCategoryName(recorderState.importCategory)}`)}</button>
      </div></div>`;
}

function recentList() {
  const items = recorderState.history.slice(0, 2);
  if (!items.length) return '<div class="recorder-empty">暂无录音历史，开始录一条试试吧。</div>';
  return items.map((item) => {
    const id = escapeAttr(item.id);
    const meta = `${formatDateTime(item.createdAt)} · ${formatRecorderTime(item.duration * 1000)}`;
    return `<div class="recorder-recent-row"><div><strong>${escapeHtml(item.name)}</strong><span>${escapeHtml(meta)}</span></div>
        <button type="button" data-recorder-action="play" data-recorder-id="${id}">${playLabel(isRecorderItemPlaying(item.id))}</button>
        <button type="button" data-recorder-action="import" data-recorder-id="${id}">设置到</button></div>`;
  }).join('');
}

function controls() {
  const mode = getRecorderPrimaryActionMode();
  const finish = recorderState.status === 'paused'
    ? '<button type="button" class="recorder-finish-btn" data-recorder-action="finish">结束本次录音</button>'
    : '';
  return `<div class="recorder-controls">${finish}
      <button type="button" class="recorder-main-btn ${mode}" data-recorder-action="main">${PRIMARY_LABELS[mode]}</button>
      <label class="recorder-target"><span>录完默认设置到</span>${categorySelect('page')}</label></div>`;
}

function hintLine() {
  if (recorderState.error) return `<p class="recorder-hint error">${escapeHtml(recorderState.error)}</p>`;
  return `<p class="recorder-hint">${escapeHtml(recorderState.tip)}</p>`;
}

export function renderRecorderPage() {
  const wrap = dom.recorderWrap ?? globalThis.document?.getElementById('recorder-wrap');
  if (!wrap) return;
  normalizeRecorderSourceMode();
  const status = getRecorderStatusMeta();
  const { status: phase } = recorderState;
  const turntable = `recorder-turntable${phase === 'recording' ? ' spinning' : ''}${phase !== 'idle' ? ' arm-on' : ''}`;
  const sheetOpen = recorderState.drawer ? ' open' : '';
  const page = `
    <div class="recorder-drag-strip" data-window-drag-handle></div>
    <div class="recorder-page">
      <div class="recorder-main">
        <div class="recorder-head">
          <div><span class="recorder-kicker">录音机</span><h2 class="recorder-title">留声录音台</h2></div>
          <div class="recorder-source-row">${sourceButtons(['麦克风', '系统声', '混合录制'])}</div>
          <div class="recorder-drawer-row">${drawerButton('settings', '更多设置')}${drawerButton('history', '历史录音')}</div>
        </div>
        <div class="recorder-status ${status.tone}"><strong>${escapeHtml(status.title)}</strong><span>${escapeHtml(status.detail)}</span></div>
        <div class="${turntable}"><div class="recorder-disc"></div><div class="recorder-arm"></div></div>
        <div class="recorder-timer"><span>本次录制</span><strong class="recorder-time">${TIME_SLOT}</strong></div>
        <div class="recorder-figures">
          ${figure('历史录音', String(recorderState.history.length))}
          ${figure('默认设置到', getCategoryName(recorderState.importCategory))}
          ${figure('输入设备', getRecorderDeviceLabel())}
        </div>
        <div class="recorder-bars">${BARS_SLOT}</div>
        ${controls()}
        ${hintLine()}
      </div>
      <aside class="recorder-side"><span class="recorder-kicker">快速管理</span><h3>最近录音</h3>
        ${latestPanel()}
        <div class="recorder-recent">${recentList()}</div>
      </aside>
      <div class="recorder-sheet${sheetOpen}">${renderRecorderDrawerContent()}</div>
    </div>`;
  if (drawnPages.get(wrap) === page && updateTimeAndBars(wrap)) return;
  wrap.innerHTML = page.replace(TIME_SLOT, formatRecorderTime(recorderState.timeMs)).replace(BARS_SLOT, levelBars());
  drawnPages.set(wrap, page);
  bindRecorderPageEvents(wrap);
}
