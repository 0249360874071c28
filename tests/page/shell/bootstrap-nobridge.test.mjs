// The page opened outside the application: no page interface at all.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { installPageDom, importUi, captureConsoleErrors, click } from '../helpers/pageDom.mjs';

installPageDom();
const { state } = await importUi('shell/state.js');
const { setRoute } = await importUi('shell/routing.js');
const bridge = await importUi('shell/bridge.js');
let errors = [];
errors = await captureConsoleErrors(async () => {
  const { pageReady } = await importUi('main.js');
  await pageReady;
});

test('without the bridge the shell shows its defaults and the built-in library, and logs nothing', () => {
  assert.equal(document.getElementById('app-wrapper').classList.contains('hidden'), false);
  assert.equal(state.version, '0.1.0');
  assert.equal(state.theme, 'theme3');
  assert.equal(document.querySelector('.page-shell.active').id, 'page-my-sounds');
  assert.match(document.getElementById('sounds-grid').textContent, /主持笑声/);
  assert.deepEqual(errors, []);
});

test('invokeNative answers null and the other facilities are absent', async () => {
  assert.equal(bridge.hasNativeInvoke(), false);
  assert.equal(await bridge.invokeNative('get_app_version'), null);
  assert.equal(await bridge.listenNative('app-update-installed', () => {}), null);
  assert.equal(bridge.convertNativeFileSrc('/a/b.png'), '/a/b.png');
  assert.equal(bridge.getCurrentWindow(), null);
});

test('every page draws without the bridge; pages without content show an empty state, never an error', async () => {
  const cases = [
    ['cloud-sounds', '#cloud-wrap', '未在试听云端音效'],
    ['download-sounds', '#download-wrap', '暂无下载记录'],
    ['user-center', '#user-wrap', '麦克风'],
    ['my-recorder', '#recorder-wrap', '暂无历史录音。'],
    ['sounds-share', '#share-wrap', '开始导出'],
    ['settings', '#settings-panel', '初始化软件'],
    ['bg-music', '#bgm-table-body', '列表空空如也，点击左上角按钮或拖拽音乐到界面添加吧。'],
  ];
  const logged = await captureConsoleErrors(async () => {
    for (const [route, container, text] of cases) {
      const entry = document.querySelector(`[data-route="${route}"]`);
      if (entry) click(entry);
      else setRoute(route);
      assert.equal(state.route, route);
      assert.ok(document.querySelector(container).textContent.includes(text), route);
    }
  });
  assert.deepEqual(logged, []);
});

test('window buttons do nothing without a window handle', async () => {
  const logged = await captureConsoleErrors(async () => {
    click(document.getElementById('win-close'));
    click(document.getElementById('win-minimize'));
  });
  assert.equal(document.getElementById('close-confirm-modal'), null);
  assert.deepEqual(logged, []);
});
