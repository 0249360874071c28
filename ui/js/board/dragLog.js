// The drag log: the last lines about pointer drags on the grid, shown in the
// category bar's status line and written to the console.
import { state } from '../shell/state.js';
import { renderMenuState } from '../shell/controls.js';
import { getSoundByIndex } from '../store/library.js';
import { boardState } from './boardState.js';

export const DRAG_LOG_LIMIT = 8;

const pad = (value) => String(value).padStart(2, '0');

export function formatClockTime(date) {
  return `${pad(date.getHours())}:${pad(date.getMinutes())}:${pad(date.getSeconds())}`;
}

const isGiven = (value) => value !== null && value !== undefined && value !== '';

// A slot as the log names it: its name (or "空白") and index, or the bare
// index when no slot has it.
export function describeSlotForLog(index, lookup = getSoundByIndex) {
  const slot = lookup(index);
  if (!slot) return `#${index}`;
  return `${slot.name || '空白'}(#${index})`;
}

// details: { categoryId, dragIndex, targetIndex, targetCategoryId, reason }
export function formatDragLogLine(stage, details = {}, now = new Date(), lookup = getSoundByIndex) {
  const parts = [String(stage)];
  if (isGiven(details.categoryId)) parts.push(`分类:${details.categoryId}`);
  if (isGiven(details.dragIndex)) parts.push(`拖拽:${describeSlotForLog(details.dragIndex, lookup)}`);
  if (isGiven(details.targetIndex)) parts.push(`目标:${describeSlotForLog(details.targetIndex, lookup)}`);
  if (isGiven(details.targetCategoryId)) parts.push(`到分类:${details.targetCategoryId}`);
  if (isGiven(details.reason)) parts.push(`原因:${details.reason}`);
  return `${formatClockTime(now)} ${parts.join(' | ')}`;
}

export function appendLogLine(lines, line, limit = DRAG_LOG_LIMIT) {
  lines.push(line);
  if (lines.length > limit) lines.splice(0, lines.length - limit);
  return lines;
}

export function pushSoundDragDebug(stage, details = {}) {
  const line = formatDragLogLine(stage, details);
  appendLogLine(boardState.dragDebugEntries, line);
  console.info('[sound-drag]', line, details);
  if (state.route === 'my-sounds') renderMenuState();
  return line;
}
