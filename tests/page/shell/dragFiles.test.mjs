import { test } from 'node:test';
import assert from 'node:assert/strict';
import { installPageDom, importUi } from '../helpers/pageDom.mjs';

installPageDom();
const { hasDraggedFiles, extractDraggedFiles } = await importUi('shell/dragFiles.js');

const fileA = { name: 'a.mp3' };
const fileB = { name: 'b.wav' };

test('hasDraggedFiles recognises every way a drag announces files', () => {
  const cases = [
    [null, false],
    [{ files: [fileA] }, true],
    [{ files: [], items: [{ kind: 'file' }] }, true],
    [{ files: [], items: [{ kind: 'string' }], types: ['text/plain'] }, false],
    [{ types: ['Files'] }, true],
    [{ types: ['public.file-url'] }, true],
    [{ types: ['application/x-moz-file'] }, true],
    [{}, false],
  ];
  for (const [transfer, expected] of cases) assert.equal(hasDraggedFiles(transfer), expected, JSON.stringify(transfer));
});

test('extractDraggedFiles prefers the file list, then file items', () => {
  assert.deepEqual(extractDraggedFiles({ files: [fileA, fileB] }), [fileA, fileB]);
  const items = [
    { kind: 'file', getAsFile: () => fileB },
    { kind: 'string', getAsFile: () => fileA },
    { kind: 'file', getAsFile: () => null },
  ];
  assert.deepEqual(extractDraggedFiles({ files: [], items }), [fileB]);
  assert.deepEqual(extractDraggedFiles(null), []);
  assert.deepEqual(extractDraggedFiles({}), []);
});
