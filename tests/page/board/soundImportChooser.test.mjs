// Importing into a slot through the native shell's chooser: the chosen file
// is copied by its path (import_media_file), nothing is uploaded, and the
// slot takes it as from the file input; a cancel leaves everything as it
// was, a path that cannot be copied leaves the slot alone and says so.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { loadBoard, fillCategory } from './boardHarness.mjs';
import { importUi, toastTexts } from '../helpers/pageDom.mjs';

let chooserAnswer = null;
const { store, board, host, document } = await loadBoard({
  answers: {
    read_audio_file_base64: { base64: 'SUQz' },
    choose_media_files: () => chooserAnswer,
    import_media_file: ({ request }) => {
      if (request.path.includes('unreadable')) throw new Error('unreachable');
      const name = request.path.split('/').pop();
      return { mediaPath: `sounds/1700000000000-${name}`, filePath: `/media/sounds/1700000000000-${name}` };
    },
  },
});
const { pickedPathFile, isPickedPathFile } = await importUi('store/mediaPick.js');
const settle = () => new Promise((resolve) => { setTimeout(resolve, 20); });
const commands = () => host.log.filter((entry) => entry.kind === 'invoke').map((entry) => entry.command);

test('a chosen path is copied by the native side and fills the slot; nothing is uploaded', async () => {
  const [slot] = fillCategory(store, 'host', ['']);
  Object.assign(slot, { part_shortcut: 'F6', range: [0.2, 0.8] });
  host.log.length = 0;
  chooserAnswer = [{ path: '/home/ann/音效/晚 安.mp3', name: '晚 安.mp3', relativePath: '' }];
  board.requestSoundImport('host', slot.index);
  await settle();
  const choose = host.log.find((entry) => entry.command === 'choose_media_files');
  assert.deepEqual(choose.args.request, { title: '选择音效文件', accept: 'audio/*,.mp3,.wav,.ogg,.m4a,.flac,.aac,.webm', multiple: false, folder: false });
  assert.deepEqual(host.log.find((entry) => entry.command === 'import_media_file').args, { request: { kind: 'sound', path: '/home/ann/音效/晚 安.mp3' } });
  assert.equal(commands().includes('save_media_asset'), false);
  assert.deepEqual(
    [slot.name, slot.src, slot.sourceLabel, slot.mediaPath, slot.filePath.endsWith('/sounds/1700000000000-晚 安.mp3'), slot.part_shortcut, slot.range],
    ['晚 安', '晚 安.mp3', '本地导入', 'sounds/1700000000000-晚 安.mp3', true, 'F6', [0.2, 0.8]],
  );
  assert.equal(board.boardState.importTargetIndex, null, 'the target is let go once the import started');
});

test('a cancelled chooser changes nothing and keeps the target for the file input', async () => {
  const [slot] = fillCategory(store, 'host', ['old']);
  host.log.length = 0;
  chooserAnswer = null;
  board.requestSoundImport('host', slot.index);
  await settle();
  assert.deepEqual(commands(), ['choose_media_files']);
  assert.equal(slot.name, 'old');
  assert.equal(board.boardState.importTargetIndex, slot.index);
});

test('a chosen path that cannot be copied leaves the slot as it was and says so', async () => {
  const [slot] = fillCategory(store, 'host', ['old']);
  chooserAnswer = [{ path: '/mnt/unreadable.wav', name: 'unreadable.wav', relativePath: '' }];
  board.requestSoundImport('host', slot.index);
  await settle();
  assert.equal(slot.name, 'old');
  assert.ok(toastTexts(document).includes('音效导入失败：unreadable.wav'), JSON.stringify(toastTexts(document)));
});

test('the chooser\'s entries become files of the imports; files of the page stay files to upload', () => {
  const cases = [
    [{ path: '/a/Mix/sub/x.mp3', name: 'x.mp3', relativePath: 'Mix/sub/x.mp3' }, { name: 'x.mp3', webkitRelativePath: 'Mix/sub/x.mp3', path: '/a/Mix/sub/x.mp3' }],
    [{ path: '/a/b.wav' }, { name: 'b.wav', webkitRelativePath: '', path: '/a/b.wav' }],
    [{ path: '' }, null],
    ['/a/b.wav', null],
  ];
  for (const [entry, file] of cases) assert.deepEqual(pickedPathFile(entry), file, JSON.stringify(entry));
  assert.equal(isPickedPathFile(pickedPathFile({ path: '/a/b.wav' })), true);
  const pageFile = new document.defaultView.File([new Uint8Array(1)], 'b.wav');
  assert.equal(isPickedPathFile(pageFile), false);
});
