// The recorder's side sheets: capture settings and the history archive.
import { escapeAttr, escapeHtml } from '../shell/escape.js';
import { formatDateTime, formatRecorderTime } from '../shell/timeFormat.js';
import { recorderState } from './recorderState.js';
import {
  formatRecorderSourceModeLabel,
  formatRecorderSampleRateLabel,
  formatRecorderBitrateLabel,
  getRecorderDeviceLabel,
} from './labels.js';
import { getRecorderVisibleHistory, getLatestRecorderItem } from './historyItems.js';
import { areAllVisibleRecordingsSelected, getCategoryName, isRecorderItemPlaying } from './historyActions.js';
import { figure, sourceButtons, categorySelect, playLabel } from './markupParts.js';

function options(entries, current) {
  return entries.map(([value, label]) => {
    const selected = String(value) === String(current) ? ' selected' : '';
    return `<option value="${escapeAttr(value)}"${selected}>${escapeHtml(label)}</option>`;
  }).join('');
}

function settingSelect(name, label, entries, current) {
  return `<label class="recorder-setting"><span>${escapeHtml(label)}</span><select data-recorder-setting="${escapeAttr(name)}">${options(entries, current)}</select></label>`;
}

function sheetHead(kicker, title) {
  return `<div class="recorder-sheet-head"><div><span class="recorder-kicker">${escapeHtml(kicker)}</span><h3>${escapeHtml(title)}</h3></div><button type="button" class="recorder-sheet-close" data-recorder-action="close-drawer">关闭</button></div>`;
}

function renderSettingsSheet() {
  const { settings, devices, sourceMode } = recorderState;
  const deviceEntries = [['default', '系统默认输入'], ...devices.map((device) => [device.deviceId, device.label || '未命名设备'])];
  return `${sheetHead('录音设置', '输入与录制参数')}
    <div class="recorder-figures">
      ${figure('当前声源', formatRecorderSourceModeLabel(sourceMode))}
      ${figure('采样率', formatRecorderSampleRateLabel(settings.sampleRate))}
      ${figure('比特率', formatRecorderBitrateLabel(settings.bitrate))}
      ${figure('输入设备', getRecorderDeviceLabel())}
    </div>
    <div class="recorder-sheet-block"><h4>录制声源</h4><div class="recorder-source-row">${sourceButtons(['麦克风', '系统声', '麦克风+系统声'])}</div></div>
    <div class="recorder-sheet-block"><h4>录制参数</h4>
      ${settingSelect('channelCount', '声道数', [[1, '单声道'], [2, '立体声']], settings.channelCount)}
      ${settingSelect('sampleRate', '采样率', [[22050, '22050 Hz'], [44100, '44100 Hz'], [48000, '48000 Hz']], settings.sampleRate)}
      ${settingSelect('bitrate', '比特率', [[96000, '96 kbps'], [128000, '128 kbps'], [192000, '192 kbps']], settings.bitrate)}
      ${settingSelect('deviceId', '输入设备', deviceEntries, settings.deviceId)}
    </div>`;
}

function historyRow(item) {
  const checked = recorderState.selectedIds.includes(item.id) ? ' checked' : '';
  const id = escapeAttr(item.id);
  return `<div class="recorder-history-row" data-recorder-id="${id}">
      <input type="checkbox" class="recorder-history-check" data-recorder-select="${id}"${checked}>
      <div class="recorder-history-main"><strong class="recorder-history-name">${escapeHtml(item.name)}</strong>
        <span class="recorder-history-meta">${escapeHtml(`${formatDateTime(item.createdAt)} / ${formatRecorderSourceModeLabel(item.sourceMode)}`)}</span></div>
      <span class="recorder-history-duration">${escapeHtml(formatRecorderTime(item.duration * 1000))}</span>
      <div class="recorder-history-actions">
        <button type="button" data-recorder-action="play" data-recorder-id="${id}">${playLabel(isRecorderItemPlaying(item.id))}</button>
        <button type="button" data-recorder-action="import" data-recorder-id="${id}">设置到</button>
        <button type="button" data-recorder-action="rename" data-recorder-id="${id}">改名</button>
        <button type="button" data-recorder-action="delete" data-recorder-id="${id}">删除</button>
      </div>
    </div>`;
}

function renderHistorySheet() {
  const visible = getRecorderVisibleHistory();
  const latest = getLatestRecorderItem();
  const rows = visible.length ? visible.map(historyRow).join('') : '<div class="recorder-empty">暂无历史录音。</div>';
  return `${sheetHead('历史录音', '录音档案')}
    <div class="recorder-figures">
      ${figure('历史数量', String(recorderState.history.length))}
      ${figure('当前可见', String(visible.length))}
      ${figure('默认设置到', getCategoryName(recorderState.importCategory))}
      ${figure('最近时长', latest ? formatRecorderTime(latest.duration * 1000) : '--')}
    </div>
    <div class="recorder-history-toolbar">
      <button type="button" data-recorder-action="select-all">${areAllVisibleRecordingsSelected() ? '取消全选' : '全选'}</button>
      ${categorySelect('toolbar')}
      <button type="button" data-recorder-action="bulk-import">批量设置到</button>
      <button type="button" data-recorder-action="bulk-delete">批量删除</button>
    </div>
    <div class="recorder-history-list">${rows}</div>`;
}

export function renderRecorderDrawerContent() {
  return recorderState.drawer === 'settings' ? renderSettingsSheet() : renderHistorySheet();
}
