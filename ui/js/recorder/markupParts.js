// Markup pieces both the page and its side sheets use.
import { escapeAttr, escapeHtml } from '../shell/escape.js';
import { sortedCategories } from '../store/categories.js';
import { recorderState } from './recorderState.js';
import { getRecorderSourceSupport, RECORDER_SOURCE_MODES } from './sourceSupport.js';

const SOURCE_TOOLTIPS = {
  mic: '录制麦克风声音',
  screen: '录制系统声音',
  micAndScreen: '同时录制麦克风与系统声音',
};

export function figure(label, value) {
  return `<div class="recorder-figure"><span class="recorder-figure-label">${escapeHtml(label)}</span><strong class="recorder-figure-value">${escapeHtml(value)}</strong></div>`;
}

export function sourceButtons(labels) {
  const busy = recorderState.status !== 'idle';
  return RECORDER_SOURCE_MODES.map((mode, position) => {
    const support = getRecorderSourceSupport(mode);
    const active = recorderState.sourceMode === mode ? ' active' : '';
    const disabled = busy || !support.supported ? ' disabled' : '';
    const title = support.reason || SOURCE_TOOLTIPS[mode];
    return `<button type="button" class="recorder-source-btn${active}" data-recorder-source="${escapeAttr(mode)}" title="${escapeAttr(title)}"${disabled}>${escapeHtml(labels[position])}</button>`;
  }).join('');
}

export function categorySelect(role) {
  const options = sortedCategories().map((category) => {
    const selected = category.id === recorderState.importCategory ? ' selected' : '';
    return `<option value="${escapeAttr(category.id)}"${selected}>${escapeHtml(category.name)}</option>`;
  }).join('');
  return `<select class="recorder-category-select" data-recorder-category="${escapeAttr(role)}">${options}</select>`;
}

export function playLabel(playing) {
  return playing ? '暂停' : '试听';
}
