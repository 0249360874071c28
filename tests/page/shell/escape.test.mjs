import { test } from 'node:test';
import assert from 'node:assert/strict';
import { installPageDom, importUi } from '../helpers/pageDom.mjs';

installPageDom();
const { escapeHtml, escapeAttr } = await importUi('shell/escape.js');

test('escapeHtml escapes like a text node and leaves quotes', () => {
  const cases = [
    ['plain', 'plain'],
    ['a & b', 'a &amp; b'],
    ['<img src=x onerror=alert(1)>', '&lt;img src=x onerror=alert(1)&gt;'],
    ['say "hi" it\'s', 'say "hi" it\'s'],
    ['no\u00a0break', 'no&nbsp;break'],
    ['&amp;', '&amp;amp;'],
    [null, ''],
    [undefined, ''],
    [42, '42'],
  ];
  for (const [input, expected] of cases) assert.equal(escapeHtml(input), expected, `escapeHtml(${JSON.stringify(input)})`);
});

test('escapeAttr also escapes both quotes', () => {
  const cases = [
    ['a"b', 'a&quot;b'],
    ["a'b", 'a&#39;b'],
    ['" onmouseover="x', '&quot; onmouseover=&quot;x'],
    ['<>&', '&lt;&gt;&amp;'],
    [0, '0'],
    [null, ''],
  ];
  for (const [input, expected] of cases) assert.equal(escapeAttr(input), expected, `escapeAttr(${JSON.stringify(input)})`);
});

test('data put through escapeAttr stays one attribute value in both quote styles', () => {
  const hostile = `x" data-evil="1' onclick='y <b>&amp;`;
  const holder = document.createElement('div');
  holder.innerHTML = `<span title="${escapeAttr(hostile)}" data-x='${escapeAttr(hostile)}'>${escapeHtml(hostile)}</span>`;
  const span = holder.firstElementChild;
  assert.equal(holder.children.length, 1);
  assert.deepEqual(span.getAttributeNames(), ['title', 'data-x']);
  assert.equal(span.getAttribute('title'), hostile);
  assert.equal(span.getAttribute('data-x'), hostile);
  assert.equal(span.textContent, hostile);
  assert.equal(span.children.length, 0);
});
