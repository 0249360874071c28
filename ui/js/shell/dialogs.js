// The page's own confirmation dialogs. Every text from the caller is escaped.
import { state } from './state.js';
import { escapeAttr, escapeHtml } from './escape.js';

export function shouldShowOperationConfirm() {
  return state.operationConfirmEnabled !== false;
}

function escapedWithLineBreaks(text) {
  return escapeHtml(text).replace(/\r?\n/g, '<br>');
}

// Draws one dialog; an earlier dialog with the same id is replaced.
function openDialog(options) {
  const doc = globalThis.document;
  doc.getElementById(options.id)?.remove();
  const modal = doc.createElement('div');
  modal.className = 'close-confirm-modal';
  modal.id = options.id;
  const boxClass = options.boxClass ? `close-confirm-box ${options.boxClass}` : 'close-confirm-box';
  modal.innerHTML = `
    <div class="close-confirm-overlay"></div>
    <div class="${escapeAttr(boxClass)}" role="dialog" aria-modal="true">
      <h3 class="close-confirm-title">${escapeHtml(options.title)}</h3>
      <p class="close-confirm-message">${options.messageHtml}</p>${options.bodyHtml || ''}
      <div class="close-confirm-actions">
        <button type="button" class="close-confirm-btn cancel" id="${escapeAttr(options.cancelId)}">${escapeHtml(options.cancelText)}</button>
        <button type="button" class="close-confirm-btn ${escapeAttr(options.confirmKind || 'confirm')}" id="${escapeAttr(options.confirmId)}">${escapeHtml(options.confirmText)}</button>
      </div>
    </div>`;
  const cancel = () => {
    modal.remove();
    options.onCancel?.();
  };
  modal.querySelector(`#${options.cancelId}`).addEventListener('click', cancel);
  modal.querySelector(`#${options.confirmId}`).addEventListener('click', () => {
    modal.remove();
    options.onConfirm?.();
  });
  if (options.overlayCancels) {
    modal.querySelector('.close-confirm-overlay').addEventListener('click', cancel);
  }
  doc.body.appendChild(modal);
  return modal;
}

export function showEditorConfirm(message, onConfirm) {
  if (!shouldShowOperationConfirm()) {
    onConfirm?.();
    return null;
  }
  return openDialog({
    id: 'editor-confirm-modal',
    title: '确认操作',
    // A question of two paragraphs (the reset) keeps them apart.
    messageHtml: escapedWithLineBreaks(message),
    cancelText: '取消',
    cancelId: 'editor-confirm-cancel',
    confirmText: '确定',
    confirmId: 'editor-confirm-ok',
    overlayCancels: false,
    onConfirm,
  });
}

export function showCustomConfirm(message, onConfirm, onCancel) {
  if (!shouldShowOperationConfirm()) {
    onConfirm?.();
    return null;
  }
  return openDialog({
    id: 'custom-confirm-modal',
    title: '确认操作',
    messageHtml: escapedWithLineBreaks(message),
    cancelText: '取消',
    cancelId: 'custom-confirm-cancel',
    confirmText: '确定',
    confirmId: 'custom-confirm-ok',
    overlayCancels: true,
    onConfirm,
    onCancel,
  });
}

export function showUpdateConfirmModal(options = {}) {
  return new Promise((resolve) => {
    openDialog({
      id: 'app-update-confirm-modal',
      boxClass: 'update-confirm-box',
      title: options.title || '发现新版本',
      messageHtml: escapedWithLineBreaks(options.message || '现在开始下载并安装更新吗？'),
      cancelText: options.cancelText || '稍后再说',
      cancelId: 'app-update-confirm-cancel',
      confirmText: options.confirmText || '立即升级',
      confirmId: 'app-update-confirm-ok',
      confirmKind: 'accent',
      overlayCancels: true,
      onConfirm: () => resolve(true),
      onCancel: () => resolve(false),
    });
  });
}

// Always asked. On confirm the pending save is written before the window
// closes (onConfirm); closing the only window ends the application.
export function showCloseConfirm(onConfirm) {
  return openDialog({
    id: 'close-confirm-modal',
    title: '退出确认',
    messageHtml: escapeHtml('确定要关闭Pellow音效吗？'),
    cancelText: '取消',
    cancelId: 'close-confirm-cancel',
    confirmText: '确定退出',
    confirmId: 'close-confirm-ok',
    overlayCancels: true,
    onConfirm,
  });
}

// Asked after the close was confirmed when the last save failed: closing now
// loses the changes since the last successful save. Never switched off.
export function showUnsavedCloseConfirm(reason, onClose) {
  return openDialog({
    id: 'unsaved-close-confirm-modal',
    title: '修改未保存',
    messageHtml: escapedWithLineBreaks(`最近的修改没有保存成功（${reason}）。\n现在关闭会丢失这些修改，仍要关闭吗？`),
    cancelText: '取消',
    cancelId: 'unsaved-close-cancel',
    confirmText: '仍然关闭',
    confirmId: 'unsaved-close-ok',
    overlayCancels: true,
    onConfirm: onClose,
  });
}

export function showBgmClearConfirm(onConfirm) {
  if (!shouldShowOperationConfirm()) {
    onConfirm?.();
    return null;
  }
  return openDialog({
    id: 'bgm-clear-confirm-modal',
    title: '清空确认',
    messageHtml: escapeHtml('确定要清空所有背景音乐吗？'),
    cancelText: '取消',
    cancelId: 'bgm-clear-cancel',
    confirmText: '确定清空',
    confirmId: 'bgm-clear-ok',
    overlayCancels: true,
    onConfirm,
  });
}

export function showBgmDeleteConfirm(trackName, onConfirm) {
  if (!shouldShowOperationConfirm()) {
    onConfirm?.();
    return null;
  }
  return openDialog({
    id: 'bgm-delete-confirm-modal',
    title: '删除确认',
    messageHtml: `确定要删除 "${escapeHtml(trackName)}" 吗？`,
    cancelText: '取消',
    cancelId: 'bgm-delete-cancel',
    confirmText: '确定删除',
    confirmId: 'bgm-delete-ok',
    overlayCancels: true,
    onConfirm,
  });
}

// The page's own text question (the web view's prompt box is titled with
// the page address and has English buttons). Answers the typed text, or null
// when cancelled; Enter confirms, Escape cancels.
export function showTextPrompt(message, value = '', options = {}) {
  return new Promise((resolve) => {
    const modal = openDialog({
      id: 'text-prompt-modal',
      title: options.title || '重命名',
      messageHtml: escapeHtml(message),
      bodyHtml: `<input type="text" class="close-confirm-input" id="text-prompt-input" value="${escapeAttr(value)}"${
        options.maxLength ? ` maxlength="${escapeAttr(options.maxLength)}"` : ''} autocomplete="off">`,
      cancelText: '取消',
      cancelId: 'text-prompt-cancel',
      confirmText: '确定',
      confirmId: 'text-prompt-ok',
      confirmKind: 'accent',
      overlayCancels: true,
      onConfirm: () => resolve(input.value),
      onCancel: () => resolve(null),
    });
    const input = modal.querySelector('#text-prompt-input');
    input.addEventListener('keydown', (event) => {
      if (event.key === 'Enter') modal.querySelector('#text-prompt-ok').click();
      else if (event.key === 'Escape') modal.querySelector('#text-prompt-cancel').click();
      else return;
      event.preventDefault();
      event.stopPropagation();
    });
    input.focus();
    input.select?.();
  });
}
