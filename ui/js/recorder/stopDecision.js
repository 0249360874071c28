// The main button's actions and the "keep this recording?" dialog.
import { state } from '../shell/state.js';
import { escapeHtml } from '../shell/escape.js';
import { recorderState } from './recorderState.js';
import {
  startRecorderSession,
  pauseRecorderSession,
  resumeRecorderSession,
  finishRecorderSession,
} from './session.js';

export const STOP_DECISION_MODAL_ID = 'recorder-stop-confirm-modal';

export function promptRecorderStopDecision() {
  const doc = globalThis.document;
  doc.getElementById(STOP_DECISION_MODAL_ID)?.remove();
  const modal = doc.createElement('div');
  modal.className = 'close-confirm-modal';
  modal.id = STOP_DECISION_MODAL_ID;
  modal.innerHTML = `
    <div class="close-confirm-overlay"></div>
    <div class="close-confirm-box" role="dialog" aria-modal="true">
      <h3 class="close-confirm-title">${escapeHtml('结束本次录音')}</h3>
      <p class="close-confirm-message">${escapeHtml('是否保存本次录音？')}</p>
      <div class="close-confirm-actions">
        <button type="button" class="close-confirm-btn cancel" data-recorder-decision="continue">继续录音</button>
        <button type="button" class="close-confirm-btn cancel" data-recorder-decision="discard">不保存</button>
        <button type="button" class="close-confirm-btn confirm" data-recorder-decision="save">保存录音</button>
      </div>
    </div>`;
  modal.querySelector('.close-confirm-overlay').addEventListener('click', () => modal.remove());
  modal.querySelector('.close-confirm-actions').addEventListener('click', (event) => {
    const choice = event.target.closest('[data-recorder-decision]')?.dataset.recorderDecision;
    if (!choice) return;
    modal.remove();
    if (choice === 'discard') finishRecorderSession(false);
    if (choice === 'save') finishRecorderSession(true);
  });
  doc.body.appendChild(modal);
  return modal;
}

export function toggleRecorderMainAction() {
  if (recorderState.status === 'idle') return startRecorderSession();
  if (recorderState.status === 'recording') {
    if (state.pauseBtnAction === 'stop') return promptRecorderStopDecision();
    return pauseRecorderSession();
  }
  return resumeRecorderSession();
}
