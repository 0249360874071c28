import { test } from 'node:test';
import assert from 'node:assert/strict';
import { installPageDom, importUi } from '../helpers/pageDom.mjs';

installPageDom();
const names = await importUi('shell/fileNames.js');

test('getFileNameFromPath', () => {
  const cases = [
    ['/a/b/c.mp3', 'c.mp3'],
    ['C:\\Music\\song.wav', 'song.wav'],
    ['https://host/x/y.mp3?token=1#frag', 'y.mp3'],
    ['a//b//', 'b'],
    ['', ''],
    ['/', '/'],
    [null, ''],
  ];
  for (const [input, expected] of cases) assert.equal(names.getFileNameFromPath(input), expected, `getFileNameFromPath(${input})`);
});

test('stripImportedFilePrefix removes only a run of ten or more digits and a hyphen', () => {
  const cases = [
    ['1712345678901-掌声.mp3', '掌声.mp3'],
    ['/media/sounds/1712345678901-掌声.mp3', 'media/sounds/掌声.mp3'],
    ['123456789-keep.mp3', '123456789-keep.mp3'],
    ['1234567890-cut.mp3', 'cut.mp3'],
    ['1712345678901-dir/file.mp3', '1712345678901-dir/file.mp3'],
    ['a\\b\\1712345678901-x.wav?x=1', 'a/b/x.wav'],
    ['', ''],
  ];
  for (const [input, expected] of cases) assert.equal(names.stripImportedFilePrefix(input), expected, `stripImportedFilePrefix(${input})`);
});

test('looksLikeImportedFileName', () => {
  const cases = [
    ['a.mp3', true],
    [' a.MP3 ', true],
    ['archive.tar12345', true],
    ['x.abcdefghi', false],
    ['folder', false],
    ['name.', false],
    ['a.m-3', false],
  ];
  for (const [input, expected] of cases) assert.equal(names.looksLikeImportedFileName(input), expected, `looksLike(${input})`);
});

test('resolveSourceFolderName', () => {
  const cases = [
    ['/Users/me/Music/Effects/boom.mp3', 'Effects'],
    ['C:\\Sounds\\Pack\\boom.mp3', 'Pack'],
    ['Pack/Sub/boom.mp3', 'Pack'],
    ['boom.mp3', ''],
    ['1712345678901-boom.mp3', ''],
    ['Effects', 'Effects'],
    ['/Users/me/Effects', 'Effects'],
    ['', ''],
  ];
  for (const [input, expected] of cases) assert.equal(names.resolveSourceFolderName(input), expected, `resolveSourceFolderName(${input})`);
});

test('resolveSourceFileName and getBgmSourceFileName take the first non-empty name', () => {
  const cases = [
    [{ sourceFileName: 'Pack/a.mp3', importFileName: 'Other/b.mp3' }, 'Pack', 'Pack'],
    [{ sourceFileName: '', importFileName: 'Other/b.mp3' }, 'Other', 'Other'],
    [{ originalFileName: 'Folder' }, 'Folder', 'Folder'],
    [{ sourceFileName: 'a.mp3' }, '', '--'],
    [{}, '', '--'],
    [null, '', '--'],
  ];
  for (const [item, file, bgm] of cases) {
    assert.equal(names.resolveSourceFileName(item), file, JSON.stringify(item));
    assert.equal(names.getBgmSourceFileName(item), bgm, JSON.stringify(item));
  }
});

test('safeDecodeUrl and isBlobUrl', () => {
  assert.equal(names.safeDecodeUrl('%E6%8E%8C%E5%A3%B0'), '掌声');
  assert.equal(names.safeDecodeUrl('%E0%A4%A'), '%E0%A4%A');
  assert.equal(names.isBlobUrl('blob:https://x/1'), true);
  assert.equal(names.isBlobUrl('data:audio/mp3;base64,'), false);
  assert.equal(names.isBlobUrl(null), false);
});

test('isSupportedAudioFile', () => {
  const cases = [
    [{ type: 'audio/mpeg', name: 'x.bin' }, true],
    [{ type: '', name: 'SONG.FLAC' }, true],
    [{ type: '', name: '', webkitRelativePath: 'dir/clip.webm' }, true],
    [{ type: 'video/mp4', name: 'clip.mp4' }, false],
    [{ type: '', name: 'notes.txt' }, false],
    [null, false],
  ];
  for (const [file, expected] of cases) assert.equal(names.isSupportedAudioFile(file), expected, JSON.stringify(file));
});
