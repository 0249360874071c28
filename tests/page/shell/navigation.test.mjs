// Routing, mini mode, theme menu, pin, window buttons and dragging.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { installPageDom, importUi, captureConsoleErrors, click, mouseDown, settle } from '../helpers/pageDom.mjs';
import { createFakeDeskHost } from '../helpers/fakeDeskHost.mjs';

const host = createFakeDeskHost({ failures: { set_always_on_top: 'window refused' } });
installPageDom({ deskHost: host });
// The real subsystems install their hooks first; this test's stand-ins replace some of them.
await importUi('subsystems.js');
const { replacePageHooksForTest } = await importUi('shell/pageHooks.js');
const { state } = await importUi('shell/state.js');
const saves = [];
const cloudRefreshes = [];
replacePageHooksForTest({
  scheduleAppStoreSave: () => saves.push(state.route),
  refreshCloudLibraryIfNeeded: () => cloudRefreshes.push(state.route),
});
const { pageReady } = await importUi('main.js');
await pageReady;
const { setRoute } = await importUi('shell/routing.js');
const { setMiniMode } = await importUi('shell/miniMode.js');

const $ = (selector) => document.querySelector(selector);
const activePage = () => $('.page-shell.active').id;
const commands = (name) => host.log.filter((entry) => entry.command === name).map((entry) => entry.args);

test('sidebar entries route to their pages; unknown routes go to the sounds page', () => {
  click($('[data-route="bg-music"] .name'));
  assert.equal(state.route, 'bg-music');
  assert.equal(activePage(), 'page-bg-music');
  assert.ok($('[data-route="bg-music"]').classList.contains('menu-selected'));
  assert.ok($('[data-route="bg-music"] > div').classList.contains('bg-box-selected'));
  click($('#sidebar-setting [data-route="settings"]'));
  assert.equal(activePage(), 'page-settings');
  assert.ok($('.sidebar-setting-box').classList.contains('bg-box-selected'));
  setRoute('no-such-route');
  assert.equal(state.route, 'my-sounds');
  assert.equal(activePage(), 'page-my-sounds');
});

test('the cloud entry stays highlighted on the downloads page, and both refresh the cloud library', () => {
  cloudRefreshes.length = 0;
  setRoute('download-sounds');
  assert.equal(activePage(), 'page-download-sounds');
  assert.ok($('[data-route="cloud-sounds"]').classList.contains('menu-selected'));
  setRoute('cloud-sounds');
  assert.deepEqual(cloudRefreshes, ['download-sounds', 'cloud-sounds']);
});

test('a route change clears the search box and sets its placeholder', () => {
  const cases = [
    ['settings', '搜索设置'],
    ['cloud-sounds', '搜索云端音效'],
    ['download-sounds', '搜索下载音效'],
    ['user-center', '搜索个人中心入口'],
    ['bg-music', '搜索背景音乐'],
    ['my-recorder', '搜索录音'],
    ['sounds-share', '搜索备份流程'],
    ['my-sounds', '搜索音效'],
  ];
  for (const [route, placeholder] of cases) {
    const input = $('#search-input');
    input.value = '设置';
    input.dispatchEvent(new window.Event('input'));
    assert.equal($('#search-panel').classList.contains('hidden'), false);
    setRoute(route);
    assert.equal(input.value, '');
    assert.equal(state.query, '');
    assert.ok($('#search-panel').classList.contains('hidden'));
    assert.equal($('#top-search').classList.contains('has-value'), false);
    assert.equal(input.placeholder, placeholder, route);
  }
});

test('mini mode remembers route changes and resizes the window', async () => {
  setRoute('cloud-sounds');
  click($('#header-display-mode-btn'));
  assert.equal(state.miniMode, true);
  assert.equal(activePage(), 'page-my-sounds');
  assert.ok(document.body.classList.contains('app-mini-mode'));
  assert.ok($('#app-wrapper').classList.contains('app-mini-mode'));
  assert.equal($('#header-display-mode-btn').textContent, '标准模式');
  assert.equal($('#header-display-mode-btn').title, '切换到标准模式');
  assert.ok($('#header-display-mode-btn').classList.contains('compact'));
  assert.equal($('#header-shortcut-btn .shortcut-icon'), null);
  assert.ok($('#header-shortcut-btn').classList.contains('compact'));

  setRoute('bg-music');
  assert.equal(activePage(), 'page-my-sounds');
  assert.equal(state.miniModeRestoreRoute, 'bg-music');

  setRoute('cloud-sounds');
  cloudRefreshes.length = 0;
  click($('#header-display-mode-btn'));
  await settle();
  assert.equal(state.miniMode, false);
  assert.equal(activePage(), 'page-cloud');
  assert.deepEqual(cloudRefreshes, ['cloud-sounds']);
  assert.deepEqual(commands('set_window_display_mode').slice(-2), [{ mini: true }, { mini: false }]);
  assert.equal($('#header-display-mode-btn').textContent, '迷你模式');
});

test('asking for the mode the window already has changes nothing', async () => {
  const before = commands('set_window_display_mode').length;
  await setMiniMode(false);
  assert.equal(commands('set_window_display_mode').length, before);
});

test('the theme menu lists the offered themes and switches the theme', () => {
  click($('#theme-picker-btn'));
  assert.equal($('#theme-dropdown').classList.contains('hidden'), false);
  const items = [...document.querySelectorAll('.theme-drop-item')];
  assert.deepEqual(items.map((item) => [item.dataset.theme, item.textContent]), [
    ['theme1', '淡雅白'], ['theme3', '炫酷黑'], ['theme5', 'Pellow绿'], ['theme6', '活力蓝'],
  ]);
  assert.deepEqual(items.map((item) => item.querySelector('.theme-dot').style.background), [
    'rgb(247, 253, 255)', 'rgb(45, 45, 45)', 'rgb(54, 179, 126)', 'rgb(37, 135, 238)',
  ]);
  click(items[2].querySelector('.theme-dot'));
  assert.equal(state.theme, 'theme5');
  assert.equal(document.documentElement.getAttribute('data-theme'), 'theme5');
  assert.ok($('#theme-dropdown').classList.contains('hidden'));
  assert.ok($('.theme-drop-item[data-theme="theme5"]').classList.contains('active'));
  assert.equal(state.route, 'cloud-sounds');
  assert.equal(decodeURIComponent($('[data-route="cloud-sounds"] .sidebar-icon').getAttribute('src')), './icons/云端下载_白.png');
  assert.equal(decodeURIComponent($('[data-route="bg-music"] .sidebar-icon').getAttribute('src')), './icons/背景音乐.png');
  assert.equal(decodeURIComponent($('.sidebar-setting-logo').getAttribute('src')), './icons/设置_黑.png');

  click($('#theme-picker-btn'));
  click($('#theme-picker-btn'));
  assert.ok($('#theme-dropdown').classList.contains('hidden'), 'the button closes its own menu');
  click($('#theme-picker-btn'));
  click($('.left-sidebar'));
  assert.ok($('#theme-dropdown').classList.contains('hidden'), 'a click elsewhere closes it');
});

test('the pin icon changes at once even when the native pin fails', async () => {
  const errors = await captureConsoleErrors(async () => {
    click($('#head-pin-btn'));
    assert.equal(decodeURIComponent($('#head-pin-icon').getAttribute('src')), './icons/置顶.png');
    assert.equal($('#head-pin-icon').alt, '取消置顶');
    assert.equal($('#head-pin-btn').title, '取消置顶');
    await settle();
  });
  assert.equal(state.pinned, true);
  assert.deepEqual(commands('set_always_on_top').at(-1), { value: true });
  assert.equal(errors[0][0], 'set_always_on_top failed');
});

test('window buttons minimise and maximise; close asks first', async () => {
  host.windowLog.length = 0;
  click($('#win-minimize'));
  click($('#win-toggle'));
  click($('#win-close'));
  await settle();
  assert.deepEqual(host.windowLog, ['minimize', 'toggleMaximize']);
  assert.equal($('#close-confirm-modal .close-confirm-message').textContent, '确定要关闭Pellow音效吗？');
  click($('#close-confirm-cancel'));
  assert.equal($('#close-confirm-modal'), null);
  await settle();
  assert.deepEqual(host.windowLog, ['minimize', 'toggleMaximize']);
});

test('only presses on the empty header move the window', async () => {
  const cases = [
    ['#head-title', 0, false, true],
    ['.brand-mark img', 0, false, true],
    ['#head-title', 2, false, false],
    ['#header-display-mode-btn', 0, false, false],
    ['#search-input', 0, false, false],
    ['.top-search', 0, false, false],
    ['#account-box', 0, false, false],
    ['.top-head .right', 0, false, false],
    ['.top-head .right', 0, true, true],
    ['#header-shortcut-btn', 0, true, false],
    ['#win-close svg', 0, true, false],
    ['.left-sidebar', 0, false, false],
  ];
  for (const [selector, button, mini, drags] of cases) {
    if (state.miniMode !== mini) await setMiniMode(mini);
    host.windowLog.length = 0;
    mouseDown($(selector), button);
    await settle();
    assert.deepEqual(host.windowLog, drags ? ['startDragging'] : [], `${selector} button ${button} mini ${mini}`);
  }
  await setMiniMode(false);
});

test('the header and controller show the hotkey mode as it cycles', () => {
  const labels = [];
  for (let i = 0; i < 3; i += 1) {
    click($('#header-shortcut-btn'));
    labels.push([state.shortcutType, $('#header-shortcut-btn .shortcut-label').textContent, $('#shortcut-mode-btn').textContent, $('#shortcut-mode-btn').className]);
  }
  assert.deepEqual(labels, [
    ['none', '快捷键: 关', '快捷键: 关', 'shortcut-mode-btn'],
    ['part', '快捷键: 局部', '快捷键: 局部', 'shortcut-mode-btn mode-part'],
    ['global', '快捷键: 全局', '快捷键: 全局', 'shortcut-mode-btn mode-global'],
  ]);
  assert.ok($('#header-shortcut-btn').classList.contains('mode-global'));
  assert.equal(state.shortcutMasterEnabled, true);
});

test('the quick-edit and loop switches update state and labels', () => {
  const loops = [];
  replacePageHooksForTest({ applySoundLoop: (flag) => loops.push(flag) });
  const quick = $('#quick-edit-toggle-input');
  quick.checked = false;
  quick.dispatchEvent(new window.Event('change'));
  assert.equal(state.soundQuickEdit, false);
  assert.equal($('#quick-edit-switch-label').textContent, '快捷编辑: 关');
  const loop = $('#loop-toggle-input');
  loop.checked = true;
  loop.dispatchEvent(new window.Event('change'));
  assert.equal(state.isLoop, true);
  assert.deepEqual(loops, [true]);
  assert.equal($('#loop-switch-label').textContent, '循环: 开');
});

test('the volume slider sets the master volume and paints its track', () => {
  const range = $('#volume-range');
  range.value = '80';
  range.dispatchEvent(new window.Event('input'));
  assert.equal(state.volume, 80);
  assert.equal($('#volume-value').textContent, '80');
  assert.match(range.style.background, /80%/);
});

test('the dark theme shows the white sidebar icons for every entry', async () => {
  const { setTheme } = await importUi('shell/themeMenu.js');
  setTheme('theme3');
  assert.equal(decodeURIComponent($('[data-route="bg-music"] .sidebar-icon').getAttribute('src')), './icons/背景音乐_白.png');
  assert.equal(decodeURIComponent($('.sidebar-setting-logo').getAttribute('src')), './icons/设置_白.png');
});

test('the controller\'s buttons reach their subsystems: category manager, play/pause, hotkey mode', async () => {
  const manager = $('#category-manage-modal');
  click($('#menu-add-empty'));
  assert.equal(state.categoryManageOpen, true);
  assert.equal(manager?.classList.contains('hidden'), false);
  const { cancelCategoryManage } = await importUi('board/categoryManager.js');
  cancelCategoryManage();
  const before = state.shortcutType;
  click($('#shortcut-mode-btn'));
  assert.notEqual(state.shortcutType, before);
  const errors = await captureConsoleErrors(() => click($('#play-pause-btn')));
  assert.deepEqual(errors, [], 'play/pause with nothing to play is quiet');
});
