// The status chip of the recorder page.
import { state } from '../shell/state.js';
import { recorderState } from './recorderState.js';

export function getRecorderStatusMeta() {
  const { status, error } = recorderState;
  if (status === 'idle' && error) return { tone: 'error', title: '设备未就绪', detail: error };
  if (status === 'recording') {
    return {
      tone: 'recording',
      title: '正在录制',
      detail: state.pauseBtnAction === 'stop'
        ? '声音正在实时写入缓冲，再点一次主按钮会直接结束本次录制。'
        : '声音正在实时写入缓冲，再点一次主按钮可暂停。',
    };
  }
  if (status === 'paused') {
    return { tone: 'paused', title: '录制已暂停', detail: '可以继续录音，或直接结束本次录音并选择是否保存。' };
  }
  return { tone: 'idle', title: '准备开始', detail: '选择录制来源后点击开始录音，完成后可直接设置到我的音效。' };
}
