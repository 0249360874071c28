// The update flow on the page: check, offer, confirm, install, the native
// update events and what the update section shows meanwhile.
import { test, beforeEach, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { click, importUi } from '../helpers/pageDom.mjs';
import { loadSettingsPage, openSettings, panel } from '../settings/harness.mjs';

const answers = {};
const failures = {};
const page = await loadSettingsPage({ answers, failures });
const { state, host } = page;
const { runAppUpdateCheck, scheduleAutoUpdateCheck } = await importUi('update/updateCheck.js');
const { bindAppUpdateEvents } = await importUi('update/updateEvents.js');
const { updaterRuntime } = await importUi('update/installHint.js');
const { READ_ONLY_MAC_TEXT, OLD_CORE_TEXT } = await importUi('update/updateText.js');
const { formatDateTime } = await importUi('shell/timeFormat.js');
await bindAppUpdateEvents();

// The update fields as a fresh page has them, taken before any test runs.
const UPDATE_DEFAULTS = {
  ...Object.fromEntries(Object.entries(state).filter(([key]) => key.startsWith('update'))),
  version: '1.0.0',
};

const offer = (extra = {}) => ({ configured: true, available: true, currentVersion: '1.0.0', version: '1.2.0', notes: '修复问题', pubDate: '', ...extra });
const toasts = () => [...globalThis.document.querySelectorAll('#toast-container .toast-item')].map((toast) => toast.textContent);
const invoked = (command) => host.log.filter((entry) => entry.kind === 'invoke' && entry.command === command).length;
const dialog = () => globalThis.document.getElementById('app-update-confirm-modal');
const settle = () => new Promise((resolve) => setTimeout(resolve, 0));
const emit = (event, payload) => host.listeners.get(event)({ event, payload });

async function answerDialog(choice) {
  await settle();
  assert.ok(dialog(), 'the confirmation dialog is open');
  click(dialog().querySelector(choice === 'confirm' ? '#app-update-confirm-ok' : '#app-update-confirm-cancel'));
}

function withNavigator(platform, fn) {
  const original = globalThis.navigator;
  Object.defineProperty(globalThis, 'navigator', { configurable: true, writable: true, value: { platform, userAgent: '' } });
  return Promise.resolve(fn()).finally(() => {
    Object.defineProperty(globalThis, 'navigator', { configurable: true, writable: true, value: original });
  });
}

beforeEach(() => {
  Object.assign(state, UPDATE_DEFAULTS);
  for (const key of Object.keys(answers)) delete answers[key];
  for (const key of Object.keys(failures)) delete failures[key];
  globalThis.document.getElementById('toast-container').replaceChildren();
  dialog()?.remove();
  host.log.length = 0;
  openSettings(page, 'update');
});

afterEach(() => {
  assert.equal(state.updateCheckPending, false, 'the check flag is cleared');
  assert.equal(state.updateInstallPending, false, 'the install flag is cleared');
});

test('the three update events are subscribed once', async () => {
  await bindAppUpdateEvents();
  assert.ok(updaterRuntime.bound);
  assert.deepEqual([...host.listeners.keys()].filter((name) => name.startsWith('app-update')),
    ['app-update-download-progress', 'app-update-download-finished', 'app-update-installed']);
  assert.equal(host.log.filter((entry) => entry.kind === 'listen').length, 0, 'a second bind subscribes nothing');
});

test('a manual check reports its outcome in the section and a toast', async () => {
  const cases = [
    [{ configured: false, available: false, currentVersion: '1.0.0' }, '当前版本尚未配置自动更新。', '当前版本尚未配置自动更新', '未配置'],
    [{ configured: true, available: false, currentVersion: '1.0.1' }, '当前已是最新版本 v1.0.1', '当前已是最新版本 v1.0.1', '已检查'],
    [{ configured: true, available: false, currentVersion: '' }, '当前已是最新版本 v1.0.1', '当前已是最新版本', '已检查'],
  ];
  for (const [answer, status, toast, tag] of cases) {
    answers.check_for_app_update = answer;
    globalThis.document.getElementById('toast-container').replaceChildren();
    await runAppUpdateCheck({ manual: true });
    assert.equal(state.updateStatusText, status);
    assert.deepEqual(toasts().slice(-1), [toast]);
    assert.equal(panel().querySelector('.settings-update-pill').textContent, tag);
    assert.ok(!panel().querySelector('.settings-update-highlight'));
  }
  assert.ok(panel().textContent.includes('v1.0.1'), 'the reported version is shown');
});

test('an offered version is shown and, when postponed, not offered again automatically', async () => {
  // The release date in the native side's own form, offset included.
  answers.check_for_app_update = offer({ notes: '<b>新</b>\n\n第二行', pubDate: '2026-03-01 18:20:00.0 +08:00:00' });
  const manual = runAppUpdateCheck({ manual: true });
  await settle();
  assert.equal(panel().querySelector('[data-settings-action="check-app-update"]').disabled, true, 'no second check while asking');
  assert.equal(panel().querySelector('[data-settings-action="check-app-update"]').textContent, '检查中');
  assert.equal(dialog().querySelector('.close-confirm-title').textContent, '发现新版本 1.2.0');
  assert.ok(dialog().textContent.includes('当前版本 1.0.0，检测到新版本可用。'));
  await answerDialog('cancel');
  await manual;
  assert.equal(state.updateStatusText, '发现新版本 v1.2.0，你已选择稍后再说。');
  const highlight = panel().querySelector('.settings-update-highlight');
  assert.ok(highlight.textContent.includes('v1.2.0'));
  assert.equal(highlight.querySelector('b'), null, 'notes are text');
  assert.equal(highlight.querySelector('.settings-update-notes').innerHTML, '&lt;b&gt;新&lt;/b&gt;<br>第二行');
  const shown = formatDateTime(new Date(Date.UTC(2026, 2, 1, 10, 20)));
  assert.ok(highlight.textContent.includes(`发布时间：${shown}`), highlight.textContent);
  assert.equal(invoked('install_app_update'), 0);

  await runAppUpdateCheck({ manual: false });
  assert.equal(dialog(), null, 'the automatic check does not ask again');
  assert.equal(state.updateStatusText, '发现新版本 v1.2.0，等待确认安装。');

  const again = runAppUpdateCheck({ manual: true });
  await answerDialog('cancel');
  await again;
});

test('a confirmed offer installs and follows the download', async () => {
  let finishInstall;
  answers.check_for_app_update = offer();
  answers.install_app_update = () => new Promise((resolve) => { finishInstall = resolve; });
  const run = runAppUpdateCheck({ manual: true });
  await answerDialog('confirm');
  await settle();
  assert.equal(invoked('install_app_update'), 1);
  assert.equal(state.updateInstallPending, true);
  assert.equal(state.updateStatusText, '正在下载并安装 v1.2.0...');
  assert.ok(toasts().includes('开始下载更新...'));

  globalThis.document.getElementById('toast-container').replaceChildren();
  for (const percent of [5, 9, 12, 19, 100]) emit('app-update-download-progress', { downloaded: percent, contentLength: 100 });
  assert.deepEqual(toasts(), ['更新下载中 9%', '更新下载中 19%']);
  assert.equal(state.updateProgressPercent, 100);

  state.updateProgressPercent = 42;
  openSettings(page, 'update');
  assert.equal(panel().querySelector('[data-settings-action="check-app-update"]').textContent, '升级中 42%');
  assert.ok(panel().textContent.includes('当前下载进度 42%'));

  await runAppUpdateCheck({ manual: true });
  assert.ok(toasts().includes('正在安装更新，请稍候'), 'a second request is refused');

  emit('app-update-download-finished', null);
  assert.equal(state.updateStatusText, '更新包下载完成，正在安装...');
  emit('app-update-installed', { version: '1.2.0' });
  assert.equal(state.updateStatusText, '更新安装完成，即将切换到 v1.2.0');
  assert.ok(toasts().includes('更新安装完成，即将重启应用'));
  finishInstall(null);
  await run;
});

test('a download without a known length shows no percentages', () => {
  emit('app-update-download-progress', { downloaded: 5000, contentLength: null });
  assert.equal(state.updateProgressPercent, -1);
  assert.deepEqual(toasts(), []);
});

test('an install refused on a disk image shows the read-only text on macOS', async () => {
  answers.check_for_app_update = offer();
  failures.install_app_update = '应用正从只读磁盘镜像运行，无法更新';
  await withNavigator('MacIntel', async () => {
    const run = runAppUpdateCheck({ manual: false });
    await answerDialog('confirm');
    await run;
  });
  assert.equal(state.updateStatusText, READ_ONLY_MAC_TEXT);
  assert.equal(state.updateStatusTone, 'error');
  assert.ok(toasts().includes(READ_ONLY_MAC_TEXT), 'a failed installation is toasted');
});

test('a failing automatic check shows the error in the section only', async () => {
  failures.check_for_app_update = 'Command check_for_app_update not found';
  const errors = [];
  const original = console.error;
  console.error = (...args) => errors.push(args[0]);
  try {
    await runAppUpdateCheck({ manual: false });
  } finally {
    console.error = original;
  }
  assert.equal(state.updateStatusText, OLD_CORE_TEXT);
  assert.ok(panel().textContent.includes(OLD_CORE_TEXT));
  assert.deepEqual(toasts(), []);
  assert.deepEqual(errors, ['auto app update check failed']);
});

test('a manual check that cannot reach the server says so in Chinese, never "已检查"', async () => {
  failures.check_for_app_update = 'Failed to check for updates: no endpoint answered a release manifest: Could not resolve host: updates.pellow.invalid';
  const errors = [];
  const original = console.error;
  console.error = (...args) => errors.push(args.join(' '));
  try {
    await runAppUpdateCheck({ manual: true });
  } finally {
    console.error = original;
  }
  const text = '检查更新失败：网络连接失败，请检查网络后重试';
  assert.equal(state.updateStatusText, text);
  assert.deepEqual(toasts().slice(-1), [text]);
  assert.equal(panel().querySelector('.settings-update-pill').textContent, '检查失败');
  assert.ok(panel().querySelector('.settings-update-pill').classList.contains('error'));
  assert.ok(!panel().textContent.includes('Could not resolve'), 'the technical cause stays out of the page');
  assert.ok(errors.some((line) => line.includes('Could not resolve host')), 'the technical cause goes to the console');
  // The next successful check shows its own tag again.
  delete failures.check_for_app_update;
  answers.check_for_app_update = { configured: true, available: false, currentVersion: '1.0.1' };
  await runAppUpdateCheck({ manual: true });
  assert.equal(panel().querySelector('.settings-update-pill').textContent, '已检查');
});

test('a failing manual check with no message toasts the default text', async () => {
  failures.check_for_app_update = '  ';
  await runAppUpdateCheck({ manual: true });
  assert.equal(state.updateStatusText, '检查更新失败');
  assert.deepEqual(toasts(), ['检查更新失败']);
});

test('the section button starts a manual check', async () => {
  answers.check_for_app_update = { configured: true, available: false, currentVersion: '1.0.0' };
  click(panel().querySelector('[data-settings-action="check-app-update"]'));
  await settle();
  await settle();
  assert.equal(invoked('check_for_app_update'), 1);
  assert.ok(toasts().includes('当前已是最新版本 v1.0.0'));
  assert.ok(!panel().textContent.includes('最近检查时间：--'), 'the check time is shown');
});

test('native texts in the update section stay text', async () => {
  answers.check_for_app_update = offer({ currentVersion: '<i>1</i>', version: '<img src=x>' });
  const run = runAppUpdateCheck({ manual: true });
  await answerDialog('cancel');
  await run;
  assert.equal(panel().querySelector('img'), null);
  assert.equal(panel().querySelector('i'), null);
  assert.ok(panel().textContent.includes('v<img src=x>'));
});

test('the automatic check runs once per page load, after the shell is shown', async (t) => {
  answers.check_for_app_update = { configured: true, available: false, currentVersion: '1.0.0' };
  state.updateAutoCheckScheduled = false;
  t.mock.timers.enable({ apis: ['setTimeout'] });
  scheduleAutoUpdateCheck();
  scheduleAutoUpdateCheck();
  t.mock.timers.tick(1199);
  assert.equal(invoked('check_for_app_update'), 0);
  t.mock.timers.tick(1);
  assert.equal(invoked('check_for_app_update'), 1);
  t.mock.timers.tick(5000);
  assert.equal(invoked('check_for_app_update'), 1);
  t.mock.timers.reset();
  await settle();
  assert.equal(state.updateStatusText, '当前已是最新版本 v1.0.0');
  assert.deepEqual(toasts(), [], 'an automatic check toasts nothing');
});

test('without the native bridge a manual check only says so', async () => {
  const saved = globalThis.window.deskHost;
  delete globalThis.window.deskHost;
  try {
    await runAppUpdateCheck({ manual: true });
  } finally {
    globalThis.window.deskHost = saved;
  }
  assert.deepEqual(toasts(), ['当前环境不支持检测更新']);
  assert.equal(state.updateLastCheckedAt, '');
});
