// The console trace of drags and imports on the music page.
import { isBgmPageShown } from './bgmState.js';

const LABELS = [
  ['scope', '区域:'],
  ['target', '目标:'],
  ['transfer', '传输:'],
  ['files', '文件:'],
  ['reason', '说明:'],
];

const listeners = new Set();

// Lets the top text follow the trace without this module knowing it.
export function onBgmDragTrace(listener) {
  listeners.add(listener);
}

function localTime() {
  try {
    return new Date().toLocaleTimeString('zh-CN', { hour12: false });
  } catch {
    return new Date().toTimeString().slice(0, 8);
  }
}

export function formatBgmDragLine(stage, details = {}, time = localTime()) {
  const parts = [`${time} ${stage}`];
  for (const [key, label] of LABELS) {
    const value = details?.[key];
    if (value !== undefined && value !== null && value !== '') parts.push(`${label}${value}`);
  }
  return parts.join(' | ');
}

export function pushBgmDragDebug(stage, details = {}) {
  const line = formatBgmDragLine(stage, details);
  console.info('[bgm-drag]', line, details);
  if (!isBgmPageShown()) return line;
  for (const listener of listeners) {
    try {
      listener(line);
    } catch (error) {
      console.error('bgm drag trace listener failed', error);
    }
  }
  return line;
}
