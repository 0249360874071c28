import { test } from 'node:test';
import assert from 'node:assert/strict';
import { click } from '../helpers/pageDom.mjs';
import { startRecorderPage, drain, toastTexts, recordingItem, snapshotWithHistory, loadRecorderSection, MEDIA_ROOT } from './recorderHarness.mjs';

const page = await startRecorderPage({
  snapshot: snapshotWithHistory([
    recordingItem({ id: 'a', audioUrl: '' }),
    recordingItem({ id: 'b', mediaPath: '', src: 'C:\\old\\take.webm' }),
    recordingItem({ id: 'c', mediaPath: '', src: 'blob:pellow://app/x' }),
    recordingItem({ id: 'd', mediaPath: '../../etc/passwd', src: '', filePath: '/etc/passwd' }),
  ]),
});
const { recorder, store, document, wrap, window, media, state } = page;
const load = (history, extra) => loadRecorderSection(page, history, extra);

test('stored items find their files inside the media folder only', async () => {
  const byId = (id) => recorder.getRecorderHistoryItem(id);
  assert.equal(byId('a').filePath, `${MEDIA_ROOT}/recordings/录音_2026-03-01-08-05-09.mp4`);
  assert.match(byId('a').audioUrl, /^asset:\/\/localhost\//);
  assert.equal(byId('b').filePath, `${MEDIA_ROOT}/recordings/take.webm`);
  assert.equal(byId('c').filePath, '');
  assert.equal(byId('c').audioUrl, '', 'an in-memory address of an earlier run is gone');
  assert.equal(byId('d').filePath, '', 'a stored path never escapes the media folder');
});

test('the stored section keeps no file path and no in-memory address', async () => {
  await load([recordingItem()], { settings: { channelCount: 2, sampleRate: 12345 } });
  recorder.recorderState.history.unshift(recorder.buildRecordingItemFromPayload({ id: 'mem', name: 'x', audioUrl: 'blob:pellow://app/1', src: 'blob:pellow://app/1' }));
  const section = store.collectStoreSnapshot().recorder;
  assert.deepEqual(section.settings, { channelCount: 2, sampleRate: 44100, bitrate: 128000, deviceId: 'default' });
  for (const item of section.history) {
    assert.equal(item.filePath, undefined);
    assert.ok(!item.audioUrl.startsWith('blob:'));
  }
  assert.equal(section.history[1].mediaPath, 'recordings/录音_2026-03-01-08-05-09.mp4');
});

test('deleting goes to the recycle bin, stops the preview and moves the latest item', async () => {
  await load([recordingItem({ id: 'new', name: '新' }), recordingItem({ id: 'old', name: '旧' })]);
  await recorder.playRecorderHistoryItem('new');
  await drain();
  assert.equal(recorder.recorderState.activeRecordId, 'new');
  recorder.recorderState.lastSavedId = 'new';
  recorder.deleteRecorderHistoryItems(['new']);
  assert.equal(media.paused, true);
  assert.equal(recorder.recorderState.activeRecordId, null);
  assert.equal(recorder.getLatestRecorderItem().id, 'old');
  assert.equal(store.recycleState.items[0].kind, 'recording');
  assert.equal(store.recycleState.items[0].name, '新');
  assert.match(wrap.querySelector('.recorder-latest-name').textContent, /旧/);
  const restored = page.recorder.recorderState.history.length;
  const { restoreRecordingFromRecycle } = await import('../../../ui/js/recorder/historyActions.js');
  assert.equal(restoreRecordingFromRecycle(store.recycleState.items[0]), true);
  assert.equal(recorder.recorderState.history.length, restored + 1);
  assert.equal(recorder.recorderState.history[0].filePath, `${MEDIA_ROOT}/recordings/录音_2026-03-01-08-05-09.mp4`);
});

test('preview toggles and reports an item without audio', async () => {
  await load([recordingItem({ id: 'a', name: '甲' }), recordingItem({ id: 'none', mediaPath: '', src: 'blob:x' })]);
  const earlier = toastTexts(document).length;
  await recorder.playRecorderHistoryItem('a');
  await recorder.playRecorderHistoryItem('a');
  await recorder.playRecorderHistoryItem('none');
  await recorder.playRecorderHistoryItem('gone');
  assert.equal(media.paused, true);
  assert.deepEqual(toastTexts(document).slice(earlier), ['正在试听「甲」', '已暂停试听「甲」', '这条录音没有可试听的音频文件。', '未找到对应录音，可能已被删除。']);
});

test('setting into a full category answers false', async () => {
  await load([recordingItem({ name: '满' })]);
  const list = store.getCategoryList('diy');
  assert.equal(recorder.importRecorderHistoryItem('rec-1', 'diy'), true);
  const placed = list.find((slot) => slot.name === '满');
  assert.equal(placed.sourceLabel, '录音机导入');
  assert.equal(placed.mediaPath, 'recordings/录音_2026-03-01-08-05-09.mp4');
  while (list.length < 126) list.push(store.createSoundItem('占位', {}));
  for (const slot of list) if (!slot.name) slot.name = '占位';
  assert.equal(recorder.importRecorderHistoryItem('rec-1', 'diy'), false);
  assert.match(toastTexts(document).at(-1), /^未能设置到 .+，目标分类可能已满。$/);
});

test('select all follows the search text; clearing clears everything', async () => {
  await load([recordingItem({ id: 'a', name: '开场' }), recordingItem({ id: 'b', name: '结束' })]);
  recorder.toggleRecorderSelection('b');
  state.query = '开场';
  recorder.toggleRecorderDrawer('history');
  click(wrap.querySelector('[data-recorder-action="select-all"]'));
  assert.deepEqual(recorder.recorderState.selectedIds.sort(), ['a', 'b']);
  assert.equal(wrap.querySelector('[data-recorder-action="select-all"]').textContent, '取消全选');
  click(wrap.querySelector('[data-recorder-action="select-all"]'));
  assert.deepEqual(recorder.recorderState.selectedIds, []);
});

test('renaming: spaces keep the old name, names are escaped in the page', async () => {
  await load([recordingItem({ name: '旧名' })]);
  // The page's own dialog asks, never the web view's prompt box.
  window.prompt = () => assert.fail('the web view prompt was used');
  for (const [answer, expected] of [['   ', '旧名'], [null, '旧名'], ['  <b>新</b> ', '<b>新</b>']]) {
    const renamed = recorder.renameRecorderHistoryItem('rec-1');
    const modal = document.getElementById('text-prompt-modal');
    assert.equal(modal.querySelector('.close-confirm-message').textContent, '输入新的录音名称');
    const input = modal.querySelector('#text-prompt-input');
    assert.equal(input.value, recorder.getRecorderHistoryItem('rec-1').name, 'the field starts with the current name');
    if (answer === null) {
      click(modal.querySelector('#text-prompt-cancel'));
    } else {
      input.value = answer;
      click(modal.querySelector('#text-prompt-ok'));
    }
    await renamed;
    assert.equal(document.getElementById('text-prompt-modal'), null);
    assert.equal(recorder.getRecorderHistoryItem('rec-1').name, expected);
  }
  // Enter in the field confirms.
  const renamed = recorder.renameRecorderHistoryItem('rec-1');
  const input = document.getElementById('text-prompt-input');
  input.value = '<b>新</b>';
  input.dispatchEvent(new window.KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
  await renamed;
  recorder.renderRecorderPage();
  assert.equal(wrap.querySelector('b'), null);
  assert.equal(wrap.querySelector('.recorder-latest-name').textContent, '<b>新</b>');
});

test('bulk set places the selection and keeps it', async () => {
  const target = store.categories.find((category) => category.id !== 'diy').id;
  await load([recordingItem({ id: 'a' }), recordingItem({ id: 'b' })], { importCategory: target });
  recorder.importRecorderHistoryItems(target);
  assert.equal(toastTexts(document).at(-1), '请先勾选要设置到音效分类的录音。');
  recorder.toggleRecorderDrawer('history');
  for (const id of ['a', 'b']) {
    // Each change redraws the page, so the box is looked up again.
    const box = wrap.querySelector(`[data-recorder-select="${id}"]`);
    box.checked = true;
    box.dispatchEvent(new document.defaultView.Event('change', { bubbles: true }));
  }
  click(wrap.querySelector('[data-recorder-action="bulk-import"]'));
  assert.match(toastTexts(document).at(-1), /^已批量设置到 .+，共 2 条。$/);
  assert.deepEqual(recorder.recorderState.selectedIds, ['a', 'b']);
  assert.equal(store.getCategoryList(target).filter((slot) => slot.name === '第一条').length, 2);
});

test('two recordings never share an id', async (t) => {
  await load([recordingItem({ id: 'twin', name: '一' }), recordingItem({ id: 'twin', name: '二' })]);
  const ids = recorder.recorderState.history.map((item) => item.id);
  assert.equal(ids[0], 'twin');
  assert.notEqual(ids[1], 'twin', 'a stored duplicate gets a fresh id');
  // Same millisecond and same random digits: the second new id still differs.
  t.mock.method(Date, 'now', () => 1772352309000);
  t.mock.method(Math, 'random', () => 0.5);
  const first = recorder.buildRecordingItemFromPayload({ name: 'x' });
  recorder.recorderState.history.unshift(first);
  let calls = 0;
  Math.random.mock.mockImplementation(() => (calls++ < 6 ? 0.5 : 0.25));
  const second = recorder.buildRecordingItemFromPayload({ name: 'y' });
  assert.equal(first.id, 'rec-1772352309000-888888');
  assert.notEqual(second.id, first.id);
});
