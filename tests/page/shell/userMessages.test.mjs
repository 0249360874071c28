import { test } from 'node:test';
import assert from 'node:assert/strict';
import { installPageDom, importUi } from '../helpers/pageDom.mjs';

installPageDom();
const { errorDetail, failureText, userFacingText, reportFailure } = await importUi('shell/userMessages.js');
const { consoleLine, installConsoleText } = await importUi('shell/consoleText.js');

test('a failure reads in Chinese: the headline with a known cause, never the English text', () => {
  const cases = [
    [new TypeError('Load failed'), '下载失败：网络连接失败，请检查网络后重试'],
    ['Could not resolve host: cdn.pellow.invalid', '下载失败：网络连接失败，请检查网络后重试'],
    [new Error('HTTP error! status: 404'), '下载失败：服务器暂时无法访问，请稍后重试'],
    ['No such file or directory (os error 2)', '下载失败：文件不存在或已被移动'],
    ['No space left on device (os error 28)', '下载失败：磁盘空间不足'],
    [{ name: 'NotSupportedError', message: 'The operation is not supported.' }, '下载失败：文件格式不受支持或已损坏'],
    ['连接已中断：1 秒未收到数据，请重试。', '下载失败：连接已中断：1 秒未收到数据，请重试。'],
    ['something odd happened here', '下载失败'],
    [{ code: 3 }, '下载失败'],
    [null, '下载失败'],
  ];
  for (const [error, expected] of cases) assert.equal(failureText(error, '下载失败'), expected, errorDetail(error));
  // A Chinese sentence holding an English one is not the user's text.
  assert.equal(userFacingText('打开失败: No such file or directory', '打开失败。'), '打开失败：文件不存在或已被移动');
  assert.equal(userFacingText('同名导出包已存在，请更换文件名或目录。', '导出失败。'), '同名导出包已存在，请更换文件名或目录。');
});

test('logged failures carry their text, never "[object Object]"', () => {
  const cyclic = {};
  cyclic.self = cyclic;
  const cases = [
    [new Error('boom'), 'boom'],
    [new TypeError('Load failed'), 'TypeError: Load failed'],
    [{ name: 'x', error: new Error('inner') }, '{"name":"x","error":"inner"}'],
    [{ type: 'error', target: {} }, 'event error'],
    [cyclic, 'Object'],
    [42, '42'],
  ];
  for (const [value, expected] of cases) assert.equal(errorDetail(value), expected);
  assert.equal(consoleLine(['sound play failed', { url: 'a.mp3', error: new Error('denied') }]),
    'sound play failed {"url":"a.mp3","error":"denied"}');
  const lines = [];
  const target = { error: (...args) => lines.push(args), warn: (...args) => lines.push(args) };
  installConsoleText(target);
  installConsoleText(target);
  target.error('bgm play failed', new Error('gone'));
  target.warn({ code: 4 });
  assert.deepEqual(lines, [['bgm play failed gone'], ['{"code":4}']]);
  const original = console.error;
  const logged = [];
  console.error = (...args) => logged.push(args.join(' '));
  try {
    assert.equal(reportFailure('cloud download failed', new TypeError('Load failed'), '下载失败'), '下载失败：网络连接失败，请检查网络后重试');
  } finally {
    console.error = original;
  }
  assert.deepEqual(logged, ['cloud download failed TypeError: Load failed']);
});
