// Adding a finished recording to the history, and the texts of its name.
import { scheduleAppStoreSave } from '../shell/pageHooks.js';
import { recorderState } from './recorderState.js';
import { buildRecordingItemFromPayload } from './historyItems.js';
import { bumpBackupHint } from '../board/backupHint.js';

export const NO_AUDIO_TIP = '录音已结束，但未捕获到可保存的音频数据。';

// "录音_" and the UTC time, whatever the local time zone.
export function buildRecordingName(now = new Date()) {
  return `录音_${now.toISOString().slice(0, 19).replace(/[T:]/g, '-')}`;
}

// payload.createdAt: when the recording began, for one recovered after a
// crash; a fresh recording is dated now.
export function addSavedRecording(payload) {
  const item = buildRecordingItemFromPayload({
    ...payload,
    createdAt: payload.createdAt || new Date().toISOString(),
    sourceMode: recorderState.sourceMode,
  });
  recorderState.history.unshift(item);
  recorderState.lastSavedId = item.id;
  recorderState.drawer = 'history';
  recorderState.tip = '录音已保存，可直接试听或设置到音效。';
  bumpBackupHint(1);
  scheduleAppStoreSave();
  return item;
}

export function finishingTip(shouldSave) {
  return shouldSave ? '正在结束录音，稍后会自动保存到历史。' : '正在结束录音，本次录音不会保存。';
}

export function endedTip(shouldSave) {
  return shouldSave ? '点击主按钮开始录音' : '已结束本次录音，未保存到历史。';
}
