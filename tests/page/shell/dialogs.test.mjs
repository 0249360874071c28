// Confirmation dialogs and toasts.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { installPageDom, importUi, click, settle } from '../helpers/pageDom.mjs';

installPageDom();
const dialogs = await importUi('shell/dialogs.js');
const { showToast } = await importUi('shell/toasts.js');
const { copyTextValue } = await importUi('shell/clipboard.js');
const { state } = await importUi('shell/state.js');

const $ = (selector) => document.querySelector(selector);
const text = (selector) => $(selector).textContent;

test('each dialog has its id, texts and buttons', () => {
  const cases = [
    [() => dialogs.showEditorConfirm('清空这个音效？', () => {}), 'editor-confirm-modal', '确认操作', '清空这个音效？', ['editor-confirm-cancel', '取消'], ['editor-confirm-ok', '确定', 'confirm']],
    [() => dialogs.showCustomConfirm('删除分类\n第二行', () => {}), 'custom-confirm-modal', '确认操作', '删除分类第二行', ['custom-confirm-cancel', '取消'], ['custom-confirm-ok', '确定', 'confirm']],
    [() => dialogs.showUpdateConfirmModal(), 'app-update-confirm-modal', '发现新版本', '现在开始下载并安装更新吗？', ['app-update-confirm-cancel', '稍后再说'], ['app-update-confirm-ok', '立即升级', 'accent']],
    [() => dialogs.showCloseConfirm(), 'close-confirm-modal', '退出确认', '确定要关闭Pellow音效吗？', ['close-confirm-cancel', '取消'], ['close-confirm-ok', '确定退出', 'confirm']],
    [() => dialogs.showBgmClearConfirm(() => {}), 'bgm-clear-confirm-modal', '清空确认', '确定要清空所有背景音乐吗？', ['bgm-clear-cancel', '取消'], ['bgm-clear-ok', '确定清空', 'confirm']],
    [() => dialogs.showBgmDeleteConfirm('夜曲', () => {}), 'bgm-delete-confirm-modal', '删除确认', '确定要删除 "夜曲" 吗？', ['bgm-delete-cancel', '取消'], ['bgm-delete-ok', '确定删除', 'confirm']],
  ];
  for (const [open, id, title, message, [cancelId, cancelText], [okId, okText, okKind]] of cases) {
    open();
    const modal = document.getElementById(id);
    assert.ok(modal.classList.contains('close-confirm-modal'), id);
    assert.ok(modal.querySelector('.close-confirm-overlay'));
    assert.equal(modal.querySelector('.close-confirm-title').textContent, title);
    assert.equal(modal.querySelector('.close-confirm-message').textContent, message);
    const [cancel, ok] = modal.querySelectorAll('.close-confirm-actions button');
    assert.deepEqual([cancel.id, cancel.textContent, cancel.className], [cancelId, cancelText, 'close-confirm-btn cancel']);
    assert.deepEqual([ok.id, ok.textContent, ok.className], [okId, okText, `close-confirm-btn ${okKind}`]);
    click(cancel);
    assert.equal(document.getElementById(id), null);
  }
  assert.equal($('.update-confirm-box'), null);
});

test('custom and editor confirmations keep line breaks', () => {
  dialogs.showCustomConfirm('一\n二', () => {});
  assert.equal($('#custom-confirm-modal .close-confirm-message br') !== null, true);
  click($('#custom-confirm-cancel'));
  dialogs.showEditorConfirm('一\n二', () => {});
  // The reset question's two paragraphs stay apart.
  assert.equal($('#editor-confirm-modal .close-confirm-message').innerHTML, '一<br>二');
  click($('#editor-confirm-cancel'));
});

test('a track name holding markup shows as text in the delete dialog', () => {
  const name = '<img src=x onerror="window.pwned=1"><b>粗</b>';
  dialogs.showBgmDeleteConfirm(name, () => {});
  const message = $('#bgm-delete-confirm-modal .close-confirm-message');
  assert.equal(message.textContent, `确定要删除 "${name}" 吗？`);
  assert.equal(message.children.length, 0);
  click($('#bgm-delete-cancel'));
});

test('update dialog texts are escaped and its promise tells the choice', async () => {
  const choice = dialogs.showUpdateConfirmModal({ title: '<i>v2</i>', message: 'a<b>\nc', cancelText: '<u>不</u>', confirmText: '"好"' });
  assert.equal(text('#app-update-confirm-modal .close-confirm-title'), '<i>v2</i>');
  assert.equal($('#app-update-confirm-modal i, #app-update-confirm-modal b, #app-update-confirm-modal u'), null);
  assert.ok($('#app-update-confirm-modal .close-confirm-box').classList.contains('update-confirm-box'));
  click($('#app-update-confirm-ok'));
  assert.equal(await choice, true);
  const declined = dialogs.showUpdateConfirmModal();
  click($('#app-update-confirm-modal .close-confirm-overlay'));
  assert.equal(await declined, false);
});

test('confirm runs after the dialog is gone; cancel and overlay follow the table', () => {
  const calls = [];
  dialogs.showCustomConfirm('x', () => calls.push(['ok', $('#custom-confirm-modal')]), () => calls.push(['cancel']));
  click($('#custom-confirm-ok'));
  assert.deepEqual(calls, [['ok', null]]);

  dialogs.showCustomConfirm('x', () => calls.push(['ok']), () => calls.push(['cancel']));
  click($('#custom-confirm-modal .close-confirm-overlay'));
  assert.deepEqual(calls.at(-1), ['cancel']);
  assert.equal($('#custom-confirm-modal'), null);

  dialogs.showEditorConfirm('x', () => calls.push(['editor-ok']));
  click($('#editor-confirm-modal .close-confirm-overlay'));
  assert.ok($('#editor-confirm-modal'), 'the editor confirmation ignores its overlay');
  click($('#editor-confirm-ok'));
  assert.deepEqual(calls.at(-1), ['editor-ok']);
});

test('opening a dialog that is open replaces it', () => {
  dialogs.showBgmClearConfirm(() => {});
  dialogs.showBgmClearConfirm(() => {});
  assert.equal(document.querySelectorAll('#bgm-clear-confirm-modal').length, 1);
  click($('#bgm-clear-cancel'));
});

test('with confirmations off the switchable dialogs act at once; close still asks', () => {
  state.operationConfirmEnabled = false;
  try {
    const done = [];
    dialogs.showEditorConfirm('x', () => done.push('editor'));
    dialogs.showCustomConfirm('x', () => done.push('custom'));
    dialogs.showBgmClearConfirm(() => done.push('clear'));
    dialogs.showBgmDeleteConfirm('t', () => done.push('delete'));
    assert.deepEqual(done, ['editor', 'custom', 'clear', 'delete']);
    assert.equal($('.close-confirm-modal'), null);
    dialogs.showCloseConfirm();
    assert.ok($('#close-confirm-modal'));
    click($('#close-confirm-cancel'));
  } finally {
    state.operationConfirmEnabled = true;
  }
});

test('toasts show their message as text and leave after their duration', (t) => {
  t.mock.timers.enable({ apis: ['setTimeout'] });
  const toast = showToast('<b>已保存</b>', 2500);
  assert.equal(toast.textContent, '<b>已保存</b>');
  assert.equal(toast.className, 'toast-item');
  showToast('第二条');
  assert.equal(document.querySelectorAll('#toast-container .toast-item').length, 2);
  t.mock.timers.tick(1800);
  assert.equal(document.querySelectorAll('#toast-container .toast-item').length, 1);
  t.mock.timers.tick(700);
  assert.equal(document.querySelectorAll('#toast-container .toast-item').length, 0);
});

test('copyTextValue writes to the clipboard or says it cannot', async () => {
  const written = [];
  const cases = [
    [undefined, '复制失败，当前环境不支持系统剪贴板。', false],
    [{ writeText: async (value) => { written.push(value); } }, '已复制链接', true],
    [{ writeText: async () => { throw new Error('denied'); } }, '复制失败，当前环境不支持系统剪贴板。', false],
  ];
  for (const [clipboard, message, ok] of cases) {
    Object.defineProperty(window.navigator, 'clipboard', { value: clipboard, configurable: true });
    document.getElementById('toast-container').innerHTML = '';
    assert.equal(await copyTextValue('文本', '已复制链接'), ok);
    assert.equal(text('#toast-container .toast-item'), message);
  }
  assert.deepEqual(written, ['文本']);
  await settle();
});
