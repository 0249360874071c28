// Importing a file into a slot through the upload road: a save that takes
// longer than half a second shows its progress in a toast; a quick one
// shows nothing. The upload goes to a stand-in of the loopback server.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import http from 'node:http';
import { loadBoard, fillCategory } from './boardHarness.mjs';
import { importUi, toastTexts } from '../helpers/pageDom.mjs';

const PAGE_ORIGIN = 'https://pellow.localhost';
let delayMs = 0;
let server;

before(async () => {
  server = http.createServer((request, response) => {
    const cors = { 'Access-Control-Allow-Origin': PAGE_ORIGIN };
    if (request.method === 'OPTIONS') {
      response.writeHead(204, { ...cors, 'Access-Control-Allow-Methods': 'PUT', 'Access-Control-Allow-Headers': 'Content-Type' });
      response.end();
      return;
    }
    request.resume();
    request.on('end', () => {
      const name = new URL(request.url, 'http://127.0.0.1').searchParams.get('name');
      setTimeout(() => {
        response.writeHead(200, { ...cors, 'Content-Type': 'application/json' });
        response.end(JSON.stringify({ mediaPath: `sounds/1700000000000-${name}`, filePath: `/media/sounds/1700000000000-${name}` }));
      }, delayMs);
    });
  });
  await new Promise((resolve) => { server.listen(0, '127.0.0.1', resolve); });
});

after(() => {
  server.closeAllConnections();
  server.close();
});

// The background measure of the new sound reads three bytes.
const { store, board, host, window, document } = await loadBoard({ answers: { read_audio_file_base64: { base64: 'SUQz' } } });
const { importSoundFile } = await importUi('board/soundImport.js');
const wait = (ms) => new Promise((resolve) => { setTimeout(resolve, ms); });

function startImport(slot, fileName) {
  host.mediaUploadUrl = `http://127.0.0.1:${server.address().port}/0123456789abcdef0123456789abcdef/upload`;
  board.boardState.importTargetCategory = 'host';
  board.boardState.importTargetIndex = slot.index;
  return importSoundFile(new window.File([new Uint8Array(2048)], fileName, { type: 'audio/mpeg' }));
}

test('a long save shows its progress in a toast, then that it is done', async () => {
  const [slot] = fillCategory(store, 'host', ['']);
  delayMs = 1200;
  const running = startImport(slot, '长音效.mp3');
  await wait(800);
  const during = toastTexts(document);
  assert.equal(during.length, 1, JSON.stringify(during));
  assert.match(during[0], /^正在导入「长音效\.mp3」…/);
  await running;
  assert.deepEqual(toastTexts(document), ['已导入「长音效.mp3」']);
  assert.equal(slot.mediaPath, 'sounds/1700000000000-长音效.mp3');
  assert.equal(host.log.some((call) => call.command === 'save_media_asset'), false);
});

test('a quick save shows no toast', async () => {
  document.querySelectorAll('.toast-item').forEach((toast) => toast.remove());
  const [slot] = fillCategory(store, 'host', ['']);
  delayMs = 0;
  await startImport(slot, '短.mp3');
  await wait(700);
  assert.deepEqual(toastTexts(document), []);
  assert.equal(slot.name, '短');
});
