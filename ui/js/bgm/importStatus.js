// Progress and result of a music import, as the top text shows them. The
// result line goes away by itself after a while.
import { bgmState, bgmImportRuntime } from './bgmState.js';
import { syncBgmTopText } from './topText.js';

export const BGM_IMPORT_STATUS_MS = 6000;
// How many failed file names the result line and the toast spell out.
const NAMED_FAILURES = 3;

function cancelStatusTimer() {
  if (bgmImportRuntime.importStatusTimer) clearTimeout(bgmImportRuntime.importStatusTimer);
  bgmImportRuntime.importStatusTimer = 0;
}

// "失败文件：a.mp3、b.wav 等 5 首" — the user must learn which files did not
// make it into the playlist.
export function describeFailedFiles(names) {
  const list = (names || []).filter(Boolean);
  if (!list.length) return '';
  const shown = list.slice(0, NAMED_FAILURES).join('、');
  return list.length > NAMED_FAILURES ? `失败文件：${shown} 等 ${list.length} 首` : `失败文件：${shown}`;
}

export function beginBgmImport(total) {
  cancelStatusTimer();
  Object.assign(bgmState, {
    importInProgress: true,
    importProgressCurrent: 0,
    importProgressTotal: total,
    importSuccessCount: 0,
    importFailedCount: 0,
    importCurrentName: '',
    importFilePercent: '',
    importStatusText: '',
    importStatusTone: 'progress',
    importFailedNames: [],
  });
  syncBgmTopText();
}

// How far the file being saved got; shown beside the file count.
export function updateBgmFilePercent(percent) {
  if (!bgmState.importInProgress || bgmState.importFilePercent === percent) return;
  bgmState.importFilePercent = percent;
  syncBgmTopText();
}

export function updateBgmImportProgress(current, name, successes, failures) {
  Object.assign(bgmState, {
    importProgressCurrent: current,
    importCurrentName: name || '',
    importFilePercent: '',
    importSuccessCount: successes,
    importFailedCount: failures,
  });
  syncBgmTopText();
}

function resultLine(total, successes, failures) {
  if (!total) return { text: '', tone: 'idle' };
  if (failures && successes) {
    return { text: `导入完成，成功 ${successes}/${total} 首，失败 ${failures} 首。`, tone: 'warning' };
  }
  if (failures) return { text: `导入失败，本次共失败 ${failures}/${total} 首。`, tone: 'error' };
  return { text: `导入完成，共导入 ${successes} 首背景音乐。`, tone: 'success' };
}

function clearResultLine() {
  bgmImportRuntime.importStatusTimer = 0;
  if (bgmState.importInProgress) return;
  Object.assign(bgmState, { importStatusText: '', importStatusTone: 'idle', importCurrentName: '', importFailedNames: [] });
  syncBgmTopText();
}

export function finishBgmImport(total, successes, failures, failedNames = []) {
  const result = resultLine(total, successes, failures);
  const named = describeFailedFiles(failedNames);
  Object.assign(bgmState, {
    importInProgress: false,
    importProgressCurrent: total,
    importProgressTotal: total,
    importSuccessCount: successes,
    importFailedCount: failures,
    importCurrentName: '',
    importFilePercent: '',
    importStatusText: result.text && named ? `${result.text}${named}` : result.text,
    importStatusTone: result.tone,
    importFailedNames: [...failedNames],
  });
  syncBgmTopText();
  cancelStatusTimer();
  if (bgmState.importStatusText) bgmImportRuntime.importStatusTimer = setTimeout(clearResultLine, BGM_IMPORT_STATUS_MS);
}
