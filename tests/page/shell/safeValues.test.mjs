import { test } from 'node:test';
import assert from 'node:assert/strict';
import { installPageDom, importUi } from '../helpers/pageDom.mjs';
import { createFakeDeskHost } from '../helpers/fakeDeskHost.mjs';

installPageDom({ deskHost: createFakeDeskHost() });
const { sanitizeCssColor, isSafeIconName } = await importUi('shell/safeValues.js');
const icons = await importUi('shell/icons.js');
const { storeRuntime } = await importUi('store/storeRuntime.js');

test('sanitizeCssColor lets only plain colours through', () => {
  const cases = [
    ['#fff', '#fff'],
    ['  #A1B2C3  ', '#A1B2C3'],
    ['#a1b2c3d4', '#a1b2c3d4'],
    ['rgb(10, 20, 30)', 'rgb(10, 20, 30)'],
    ['rgba(10,20,30,0.5)', 'rgba(10,20,30,0.5)'],
    ['hsl(120deg 50% 40% / 0.3)', 'hsl(120deg 50% 40% / 0.3)'],
    ['tomato', 'tomato'],
    ['red;background:url(http://x)', ''],
    ['#fff" onclick="x', ''],
    ['url(javascript:alert(1))', ''],
    ['expression(alert(1))', ''],
    ['#ggg', ''],
    ['rgb(1,2,3);x:y', ''],
    ['', ''],
    [null, ''],
    [123, ''],
  ];
  for (const [input, expected] of cases) assert.equal(sanitizeCssColor(input), expected, `sanitizeCssColor(${JSON.stringify(input)})`);
});

test('isSafeIconName accepts bare names and clean absolute paths only', () => {
  const cases = [
    ['金毛.png', true],
    ['排球_1.png', true],
    ['/opt/pellow/icons/金毛.png', true],
    ['C:\\Pellow\\icons\\a.png', true],
    ['../../etc/passwd', false],
    ['sub/金毛.png', false],
    ['/opt/pellow/icons/../../secret.png', false],
    ['./a.png', false],
    ['a.png\n', false],
    ['readme.txt', false],
    ['" onerror="alert(1)', false],
    ['', false],
    ['   .png', false],
    [null, false],
  ];
  for (const [input, expected] of cases) assert.equal(isSafeIconName(input), expected, `isSafeIconName(${JSON.stringify(input)})`);
});

test('isAbsoluteFilesystemPath', () => {
  const cases = [['/a', true], ['//server/share', true], ['C:/x', true], ['c:\\x', true], ['icons/a.png', false], ['C:x', false], ['', false]];
  for (const [input, expected] of cases) assert.equal(icons.isAbsoluteFilesystemPath(input), expected, input);
});

test('icon paths and addresses follow the reported icons folder', () => {
  storeRuntime.builtinIconsRoot = '';
  assert.equal(icons.resolveIconPath(''), '');
  assert.equal(icons.resolveIconPath('金毛.png'), '金毛.png');
  assert.equal(icons.resolveIconAssetUrl('金毛.png'), `./icons/${encodeURIComponent('金毛.png')}`);
  assert.equal(icons.resolveIconAssetUrl('/abs/a.png'), `asset://localhost/${encodeURIComponent('/abs/a.png')}`);

  storeRuntime.builtinIconsRoot = '/opt/pellow/ui/icons/';
  assert.equal(icons.resolveIconPath('金毛.png'), '/opt/pellow/ui/icons/金毛.png');
  assert.equal(icons.resolveIconAssetUrl('金毛.png'), `asset://localhost/${encodeURIComponent('/opt/pellow/ui/icons/金毛.png')}`);

  assert.equal(icons.resolveIconPath('../x.png'), '');
  assert.equal(icons.resolveIconAssetUrl('" onerror="alert(1)'), '');
  assert.equal(icons.resolveIconAssetUrl('a"b.png'), `asset://localhost/${encodeURIComponent('/opt/pellow/ui/icons/a"b.png')}`);
  storeRuntime.builtinIconsRoot = '';
});

test('without the conversion facility an absolute icon path is used bare', () => {
  const saved = window.deskHost;
  window.deskHost = { invoke: saved.invoke };
  try {
    assert.equal(icons.resolveIconAssetUrl('/abs/a.png'), '/abs/a.png');
  } finally {
    window.deskHost = saved;
  }
});
