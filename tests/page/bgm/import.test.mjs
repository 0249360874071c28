// Importing music from pickers, in-page drops and native drops.
import { test, mock } from 'node:test';
import assert from 'node:assert/strict';
import {
  startBgmPage, drain, toastTexts, trackNames, invocations, pickedFile, nativeDrop, MEDIA_ROOT,
} from './bgmHarness.mjs';

const page = await startBgmPage({ failSaves: ['broken.mp3'], unreadable: ['/home/u/Music/gone.mp3'] });
const { bgm, dom, host, window, routing } = page;
const { document } = window;
const status = await import('../../../ui/js/bgm/importStatus.js');
const { forgetDrops } = await import('../../../ui/js/bgm/dropEcho.js');

function reset(names = []) {
  bgm.bgmState.playlist = names.map((name) => bgm.createBgmTrack(name, { mediaPath: `bgm/0-${name}.mp3` }));
  document.getElementById('toast-container').innerHTML = '';
  forgetDrops();
  bgm.renderBgMusicPage();
}

function lastToast() {
  return toastTexts(document).at(-1);
}

function secondLine() {
  return dom.bgmTopText.querySelector('.bgm-top-status');
}

function transfer(files) {
  return { files, items: files.map((file) => ({ kind: 'file', type: file.type, getAsFile: () => file })), types: ['Files'], dropEffect: '' };
}

function dragOn(target, type, files) {
  const event = new window.Event(type, { bubbles: true, cancelable: true });
  Object.defineProperty(event, 'dataTransfer', { value: transfer(files) });
  target.dispatchEvent(event);
  return event;
}

test('picked a.mp3, b.wav and c.txt: two tracks, a then b, at the top of the playlist', async () => {
  reset(['old']);
  await bgm.addBgmFiles([
    pickedFile(window, 'a.mp3'),
    pickedFile(window, 'b.wav'),
    pickedFile(window, 'c.txt', { type: 'text/plain' }),
  ]);
  assert.deepEqual(trackNames(bgm), ['a', 'b', 'old']);
  const [a] = bgm.bgmState.playlist;
  assert.match(a.mediaPath, /^bgm\/\d+-a\.mp3$/);
  assert.equal(a.filePath, `${MEDIA_ROOT}/${a.mediaPath}`);
  assert.deepEqual([a.src, a.sourceLabel, a.sourceFileName, a.type], ['a.mp3', '本地导入', '本地导入', 'bgm']);
  const saves = invocations(host, 'save_media_asset').slice(-2).map((entry) => [entry.args.request.kind, entry.args.request.filename]);
  assert.deepEqual(saves, [['bgm', 'a.mp3'], ['bgm', 'b.wav']]);
  assert.equal(lastToast(), '背景音乐导入完成，共导入 2 首。');
  assert.equal(secondLine().textContent, '导入完成，共导入 2 首背景音乐。');
  assert.ok(secondLine().classList.contains('is-success'));
  await page.pageHooks.flushPendingSave();
  const saved = invocations(host, 'save_app_store').at(-1).args.request.snapshot.bgm.playlist;
  assert.deepEqual(saved.map((record) => [record.name, record.mediaPath]), bgm.bgmState.playlist.map((track) => [track.name, track.mediaPath]));
  assert.equal(saved[0].audioUrl, '', 'no local-file address is stored');
});

test('a file the media folder refuses is not imported and is named to the user', async () => {
  reset();
  await bgm.addBgmFiles([pickedFile(window, 'good.mp3'), pickedFile(window, 'broken.mp3')]);
  assert.deepEqual(trackNames(bgm), ['good']);
  assert.equal(lastToast(), '背景音乐导入完成，成功 1 首，失败 1 首。失败文件：broken.mp3');
  assert.equal(secondLine().textContent, '导入完成，成功 1/2 首，失败 1 首。失败文件：broken.mp3');
  assert.ok(secondLine().classList.contains('is-warning'));
  reset();
  await bgm.addBgmFiles([pickedFile(window, 'broken.mp3')]);
  assert.deepEqual(trackNames(bgm), []);
  assert.equal(secondLine().textContent, '导入失败，本次共失败 1/1 首。失败文件：broken.mp3');
});

test('a picked folder Mix holding sub/x.mp3 gives the track x from the source Mix', async () => {
  reset();
  await bgm.addBgmFiles([pickedFile(window, 'x.mp3', { relativePath: 'Mix/sub/x.mp3' })]);
  const [x] = bgm.bgmState.playlist;
  assert.deepEqual([x.name, x.src, x.sourceFileName], ['x', 'Mix/sub/x.mp3', 'Mix']);
  assert.equal(dom.bgmTableBody.querySelector('.bgm-col-source').textContent, 'Mix');
});

test('only unsupported files: nothing happens but the toast', async () => {
  reset(['kept']);
  await bgm.addBgmFiles([pickedFile(window, 'notes.txt'), pickedFile(window, 'cover.png', { type: 'image/png' })]);
  assert.deepEqual(trackNames(bgm), ['kept']);
  assert.equal(lastToast(), '未识别到可导入的音频文件');
});

test('an import asked for while one runs is refused and changes nothing', async () => {
  reset();
  const first = bgm.addBgmFiles([pickedFile(window, 'one.mp3'), pickedFile(window, 'two.mp3')]);
  assert.equal(dom.bgmImportFiles.disabled, true);
  assert.equal(dom.bgmImportFolder.disabled, true);
  assert.match(secondLine().textContent, /^正在导入 0\/2 · 成功 0 · 失败 0$/);
  await bgm.addBgmFiles([pickedFile(window, 'three.mp3')]);
  assert.equal(lastToast(), '背景音乐正在导入中，请稍候。');
  await first;
  assert.deepEqual(trackNames(bgm), ['one', 'two']);
  assert.equal(dom.bgmImportFiles.disabled, false);
});

test('the result line disappears 6 s after the import ends, unless a new import runs', () => {
  mock.timers.enable({ apis: ['setTimeout'] });
  try {
    status.finishBgmImport(2, 2, 0);
    mock.timers.tick(5999);
    assert.equal(secondLine().textContent, '导入完成，共导入 2 首背景音乐。');
    mock.timers.tick(1);
    assert.ok(secondLine().classList.contains('is-highlight'), 'back to the hint line');
    status.finishBgmImport(1, 1, 0);
    status.beginBgmImport(3);
    mock.timers.tick(6000);
    assert.match(secondLine().textContent, /^正在导入/);
    status.finishBgmImport(0, 0, 0);
    assert.ok(secondLine().classList.contains('is-highlight'), 'an empty import leaves no result line');
  } finally {
    mock.timers.reset();
  }
});

test('a long file shows how far its save got beside the file count, until the next file', () => {
  status.beginBgmImport(2);
  status.updateBgmFilePercent('45%');
  assert.equal(secondLine().textContent, '正在导入 0/2 · 成功 0 · 失败 0 · 当前文件 45%');
  status.updateBgmImportProgress(1, 'long.flac', 1, 0);
  assert.equal(secondLine().textContent, '正在导入 1/2 · 成功 1 · 失败 0');
  status.finishBgmImport(2, 2, 0);
  status.updateBgmFilePercent('99%');
  assert.equal(secondLine().textContent, '导入完成，共导入 2 首背景音乐。', 'no progress after the import ended');
});

test('the file picker imports its choice and is cleared for the next one', async () => {
  reset();
  const input = dom.bgmFileInput;
  Object.defineProperty(input, 'files', { configurable: true, value: [pickedFile(window, 'picked.ogg')] });
  input.dispatchEvent(new window.Event('change'));
  await drain();
  assert.deepEqual(trackNames(bgm), ['picked']);
  assert.equal(input.value, '');
});

test('files dropped into the page are imported; the wrapper is marked while they hover', async () => {
  reset();
  const files = [pickedFile(window, 'dropped.flac')];
  assert.equal(dragOn(dom.bgmTableWrap, 'dragenter', files).defaultPrevented, true);
  assert.ok(dom.bgmWrap.classList.contains('is-drop-target'));
  dragOn(dom.bgmTableWrap, 'dragleave', files);
  assert.equal(dom.bgmWrap.classList.contains('is-drop-target'), false);
  dragOn(dom.bgmTableWrap, 'dragenter', files);
  const drop = dragOn(dom.bgmTableWrap, 'drop', files);
  assert.equal(drop.defaultPrevented, true, 'the web view must not open the file');
  assert.equal(dom.bgmWrap.classList.contains('is-drop-target'), false);
  await drain();
  assert.deepEqual(trackNames(bgm), ['dropped']);
});

test('paths dropped onto the window from outside are imported on the music page', async () => {
  reset(['old']);
  const savesBefore = invocations(host, 'save_media_asset').length + invocations(host, 'read_audio_file_base64').length;
  nativeDrop(host, 'enter', []);
  assert.ok(dom.bgmWrap.classList.contains('is-drop-target'));
  await nativeDrop(host, 'drop', ['/home/u/Music/Calm/rain.MP3', '/home/u/Music/readme.txt', '/home/u/Music/gone.mp3']);
  assert.equal(dom.bgmWrap.classList.contains('is-drop-target'), false);
  assert.deepEqual(trackNames(bgm), ['rain', 'old']);
  const [rain] = bgm.bgmState.playlist;
  assert.deepEqual([rain.src, rain.sourceFileName], ['rain.MP3', 'Calm']);
  assert.match(rain.mediaPath, /^bgm\/\d+-rain\.MP3$/);
  const copies = invocations(host, 'import_media_file').slice(-2).map((entry) => entry.args.request);
  assert.deepEqual(copies, [{ kind: 'bgm', path: '/home/u/Music/Calm/rain.MP3' }, { kind: 'bgm', path: '/home/u/Music/gone.mp3' }], 'the native side copies the dropped files itself');
  assert.equal(invocations(host, 'save_media_asset').length + invocations(host, 'read_audio_file_base64').length, savesBefore, 'no byte of a dropped file passes through the page');
  assert.equal(lastToast(), '背景音乐导入完成，成功 1 首，失败 1 首。失败文件：gone.mp3');
});

test('a native drop of only unreadable files says the import failed and which files', async () => {
  reset();
  await nativeDrop(host, 'drop', ['/home/u/Music/gone.mp3']);
  assert.deepEqual(trackNames(bgm), []);
  assert.equal(lastToast(), '音频导入失败。失败文件：gone.mp3');
  assert.equal(secondLine().textContent, '导入失败，本次共失败 1/1 首。失败文件：gone.mp3');
});

test('a native drop while another page is shown imports nothing', async () => {
  reset();
  routing.setRoute('my-sounds');
  try {
    await nativeDrop(host, 'drop', ['/home/u/Music/a.mp3']);
  } finally {
    routing.setRoute('bg-music');
  }
  assert.deepEqual(trackNames(bgm), []);
});

test('one drop seen by both the page and the shell is imported once, whichever comes first', async () => {
  for (const order of [['page', 'native'], ['native', 'page']]) {
    reset();
    const runs = order.map((road) => (road === 'page'
      ? () => dragOn(dom.bgmTableWrap, 'drop', [pickedFile(window, 'twice.mp3')])
      : () => nativeDrop(host, 'drop', ['/home/u/Music/twice.mp3'])));
    runs[0]();
    runs[1]();
    await drain(20);
    assert.deepEqual(trackNames(bgm), ['twice'], order.join(' then '));
    assert.equal(toastTexts(document).filter((text) => text === '背景音乐正在导入中，请稍候。').length, 0);
  }
  reset();
  await nativeDrop(host, 'drop', ['/home/u/Music/again.mp3']);
  await nativeDrop(host, 'drop', ['/home/u/Music/again.mp3']);
  assert.deepEqual(trackNames(bgm), ['again', 'again'], 'dropping the same file twice is two drops');
});

test('a page drop without readable files takes the paths the shell reported for the drag, once', async () => {
  reset();
  // As this WebKit hands it over: a URI list it will not read out, no files.
  const uriDrop = () => {
    const event = new window.Event('drop', { bubbles: true, cancelable: true });
    Object.defineProperty(event, 'dataTransfer', { value: { files: [], items: [], types: ['text/uri-list', 'text/html'], getData: () => '' } });
    dom.bgmTableWrap.dispatchEvent(event);
    return event;
  };
  nativeDrop(host, 'enter', []);
  nativeDrop(host, 'over', ['/home/u/Music/Calm/late.ogg']);
  nativeDrop(host, 'leave', ['/home/u/Music/Calm/late.ogg']);
  assert.equal(uriDrop().defaultPrevented, true);
  await drain(20);
  assert.deepEqual(trackNames(bgm), ['late']);
  await nativeDrop(host, 'drop', ['/home/u/Music/Calm/late.ogg']);
  await drain();
  assert.deepEqual(trackNames(bgm), ['late'], 'the shell reporting the same drop later adds nothing');
  uriDrop();
  await drain();
  assert.deepEqual(trackNames(bgm), ['late'], 'the remembered paths serve one drop only');
});

test('file addresses of a URI list become local paths', async () => {
  const { localPathsOfUriList } = await import('../../../ui/js/bgm/pageDrops.js');
  const list = '# comment\r\nfile:///home/u/My%20Music/a.mp3\r\nhttps://example.com/b.mp3\nfile://otherhost/c.mp3\nfile://localhost/d.wav\nnot a url';
  assert.deepEqual(localPathsOfUriList(list), ['/home/u/My Music/a.mp3', '/d.wav']);
});
