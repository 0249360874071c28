// Turning the bridge's answers into bytes, file addresses and MIME types.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { importUi } from '../helpers/pageDom.mjs';

const { normalizeNativeBytesPayload, decodeBase64ToArrayBuffer, encodeBytesToBase64, exactArrayBuffer } = await importUi('playback/nativeBytes.js');
const { detectAudioMimeType } = await importUi('playback/mimeTypes.js');
const { toFileUrl } = await importUi('playback/fileUrl.js');

const bytesOf = (payload) => [...normalizeNativeBytesPayload(payload)];

test('native byte payloads of every shape become the same bytes', () => {
  const buffer = new Uint8Array([9, 8, 7, 6]).buffer;
  const cases = [
    ['a byte array', new Uint8Array([1, 2, 3]), [1, 2, 3]],
    ['an array buffer', buffer, [9, 8, 7, 6]],
    ['a view over part of a buffer', new Uint8Array(buffer, 1, 2), [8, 7]],
    ['another typed view', new Uint16Array([0x0201]), [1, 2]],
    ['a plain array, stored modulo 256', [0, 255, 256, 257, -1], [0, 255, 0, 1, 255]],
    ['an object holding data', { data: [1, 2, 3] }, [1, 2, 3]],
    ['an object of numbered values', { 0: '7', 1: 'x' }, [7]],
    ['an object of nothing numeric', { a: 'x' }, []],
    ['null', null, []],
    ['a text', 'abc', []],
    ['a number', 42, []],
  ];
  for (const [what, payload, expected] of cases) assert.deepEqual(bytesOf(payload), expected, what);
});

test('bytes become standard Base64 that decodes to the same bytes, across many slices', () => {
  const many = Uint8Array.from({ length: 40000 }, (_, i) => (i * 7919) % 256);
  const cases = [new Uint8Array(0), new Uint8Array([0]), new Uint8Array([255, 254]), new Uint8Array([1, 2, 3]), many];
  for (const bytes of cases) {
    const text = encodeBytesToBase64(bytes);
    assert.equal(text, Buffer.from(bytes).toString('base64'), `${bytes.length} bytes`);
    assert.deepEqual(new Uint8Array(decodeBase64ToArrayBuffer(text)), bytes);
  }
});

test('a typed view is not copied, and an exact buffer holds only its bytes', () => {
  const view = new Uint8Array([1, 2, 3]);
  assert.equal(normalizeNativeBytesPayload(view), view);
  const part = new Uint8Array(new Uint8Array([5, 6, 7, 8]).buffer, 1, 2);
  assert.deepEqual([...new Uint8Array(exactArrayBuffer(part))], [6, 7]);
});

test('Base64 decodes to its bytes, every byte value included; bad text throws', () => {
  const all = Uint8Array.from({ length: 256 }, (_, i) => i);
  const text = Buffer.from(all).toString('base64');
  assert.deepEqual(new Uint8Array(decodeBase64ToArrayBuffer(text)), all);
  assert.equal(decodeBase64ToArrayBuffer('').byteLength, 0);
  assert.throws(() => decodeBase64ToArrayBuffer('not base64 at all!'));
});

test('MIME types follow the text after the last dot', () => {
  const cases = [
    ['/a/b.mp3', 'audio/mpeg'],
    ['/a/B.MP3', 'audio/mpeg'],
    ['/a/b.wav', 'audio/wav'],
    ['/a/b.ogg', 'audio/ogg'],
    ['/a/b.m4a', 'audio/mp4'],
    ['/a/b.AAC', 'audio/mp4'],
    ['/a/b.flac', 'audio/flac'],
    ['/a/b.webm', 'audio/webm'],
    ['/a/b.tar.wav', 'audio/wav'],
    ['/a/noextension', 'audio/mpeg'],
    ['/a.dir/file', 'audio/mpeg'],
    ['/a/b.toString', 'audio/mpeg'],
    ['', 'audio/mpeg'],
  ];
  for (const [path, mime] of cases) assert.equal(detectAudioMimeType(path), mime, path);
});

test('file addresses of local paths', () => {
  const cases = [
    ['/home/u/a b.mp3', 'file:///home/u/a%20b.mp3'],
    ['C:\\Users\\u\\x.wav', 'file:///C:/Users/u/x.wav'],
    ['/tmp/q?#.mp3', 'file:///tmp/q%3F%23.mp3'],
    ['/音效/掌声.mp3', `file://${encodeURI('/音效/掌声.mp3')}`],
    ['file:///kept.mp3', 'file:///kept.mp3'],
    ['', ''],
  ];
  for (const [path, url] of cases) assert.equal(toFileUrl(path), url, path);
});
