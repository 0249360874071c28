// The waveform card on the real page: the peak series against hand-made
// inputs, the error table, building (native, in-page, newest wins), drawing
// at the screen's pixel density and drag editing.
import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { loadEditorPage, $, setField, press, settle } from './fixtures.mjs';
import { watchRealPlayers } from '../helpers/realPlayers.mjs';

const { hooks, state, store, editor } = await loadEditorPage();
hooks.replacePageHooksForTest({ scheduleAppStoreSave: () => {} });
// The real length measurement reads what the stand-in elements report.
const { media } = await watchRealPlayers(window);

const near = (actual, expected, label) => {
  assert.equal(actual.length, expected.length, label);
  actual.forEach((value, i) => assert.ok(Math.abs(value - expected[i]) < 1e-9, `${label} [${i}] ${value} != ${expected[i]}`));
};

// A hand-made decoded buffer: one array of samples per channel.
function audioBuffer(channels, duration = 1) {
  return { numberOfChannels: channels.length, duration, getChannelData: (c) => Float32Array.from(channels[c]) };
}

// Native answers, in-page decodes and bytes by file, resolved when the test says so.
const native = { calls: [], reads: [], base64: 'AAEC' };
window.deskHost.invoke = (command, args) => {
  if (command === 'read_audio_waveform') return new Promise((resolve, reject) => native.calls.push({ args, resolve, reject }));
  if (command === 'read_audio_file_base64') {
    native.reads.push(args.request.path);
    return Promise.resolve({ base64: native.base64 });
  }
  return Promise.resolve(null);
};

let decoded;
class FakeAudioContext {
  decodeAudioData(_bytes) {
    return decoded === null ? Promise.reject(new Error('decode failed')) : Promise.resolve(decoded);
  }
  close() {
    return Promise.resolve();
  }
}

let host0;
beforeEach(async () => {
  editor.closeEditor();
  native.calls.length = 0;
  native.reads.length = 0;
  decoded = audioBuffer([[0.5, -0.5, 0.25, 0]], 2.04);
  window.AudioContext = FakeAudioContext;
  window.devicePixelRatio = 1;
  Object.assign(state, { editorCutTimeDisplay: 'seconds' });
  host0 = [
    Object.assign(store.createSoundItem('长音'), { filePath: '/media/sounds/long.mp3', duration: 0, rangeMax: 0 }),
    Object.assign(store.createSoundItem('短音'), { filePath: '/media/sounds/short.mp3', duration: 0, rangeMax: 0 }),
    store.createSoundItem(''),
  ];
  store.setCategoryList('host', host0);
  $('editor-wave-track').getBoundingClientRect = () => ({ left: 100, top: 0, width: 300, height: 188 });
  await settle();
});

async function openOnCut(item = host0[0]) {
  editor.openEditor('host', item.index, 'edit', 'sound');
  editor.setEditorTab('cut');
}

function peaksAnswer(duration, value = 0.5) {
  return { duration, peaks: Array.from({ length: 640 }, (_, i) => (i % 2 ? value : value / 2)) };
}

test('smoothing: weights 1 2 4 2 1, edges use what is there, missing values are skipped', () => {
  const cases = [
    [[1, 0, 0, 0, 0], 1, [4 / 7, 2 / 9, 1 / 10, 0.02, 0.02]],
    [[Number.NaN, 1], 1, [1, 1]],
    [[0.5], 3, [0.5]],
    [[5, 5, 5], 1, [1, 1, 1]],
  ];
  for (const [input, passes, expected] of cases) near(editor.smoothWaveformPeaks(input, passes), expected, JSON.stringify(input));
});

test('in-page statistic: channel means, peak against rms, frames past the last block unread, bad samples silent', () => {
  const left = [1, 1, 0, 0, 0.5, 0.5, 0, 0, 9];
  const right = [-1, -1, 0, 0, 0.5, 0.5, 0, 0, 9];
  const expected = [0.5306122448979592, 0.3961904761904762, 0.3384126984126984, 0.23346938775510204];
  near(editor.computeWaveformPeaks(audioBuffer([left, right]), 4), expected, 'stereo');
  // An infinite or missing sample counts as silence instead of flattening the rest.
  const spoiled = [1, 1, Infinity, -Infinity, 0.5, 0.5, Number.NaN, 0];
  near(editor.computeWaveformPeaks(audioBuffer([spoiled]), 4), expected, 'non-finite');
  near(editor.computeWaveformPeaks(audioBuffer([]), 4), editor.buildEditorWaveformPeaks(4), 'no channel');
  near(editor.computeWaveformPeaks(audioBuffer([[0, 0, 0, 0]]), 4), editor.buildEditorWaveformPeaks(4), 'silence');
});

test('placeholder and re-normalised native peaks', () => {
  // One value: envelope 0.42 plus the texture at i = 0.
  near(editor.buildEditorWaveformPeaks(1), [0.42 + 0.08 * Math.cos(0.8) + 0.05 * Math.sin(1.6)], 'one');
  const many = editor.buildEditorWaveformPeaks(640);
  assert.equal(many.length, 640);
  assert.ok(many.every((v) => v >= 0.08 && v <= 1));
  near(editor.normalizeExternalWaveformPeaks([], 640), many, 'empty answer');
  near(editor.normalizeExternalWaveformPeaks([0, 'x', null], 640), many, 'nothing loud');
  near(editor.normalizeExternalWaveformPeaks([2, 2, 2, 2, 2]), [1, 1, 1, 1, 1], 'scaled to the loudest');
});

test('error table', () => {
  const note = ' 仍可使用下方区间输入和滑杆剪辑。';
  const rows = [
    [new Error('audio_fetch_failed:404'), '/a.mp3', '真实波形读取失败：本地音频文件未能成功读取。'],
    [new Error('ENOENT: No such file'), '/a.mp3', '真实波形读取失败：当前音频文件不存在或路径不正确。'],
    [new Error('missing_file_path'), '/a.mp3', '真实波形读取失败：当前音频文件不存在或路径不正确。'],
    [new Error('EncodingError: Decoding failed (decode)'), '/a.mp3', '真实波形解析失败：当前音频格式暂时无法解码。'],
    [new Error('failed to probe audio format: x'), '/a.mp3', '真实波形解析失败：当前音频格式暂时无法解码。'],
    [new Error('no decodable audio samples found'), '/a.mp3', '真实波形解析失败：当前音频格式暂时无法解码。'],
    ['failed to probe audio format: x', '/a.mp3', '真实波形读取失败：当前本地音频没有成功载入。'],
    [new Error('audio_fetch_failed:500'), '', '真实波形读取失败：当前音频地址无法访问。'],
    [new Error('cannot decode'), '', '真实波形解析失败：当前音频格式暂时无法解码。'],
    [new Error('not found'), '', '真实波形解析失败：未能读取当前音频数据。'],
  ];
  for (const [error, filePath, shown] of rows) {
    assert.equal(editor.formatEditorWaveformError(error, { filePath }), shown + note, String(error?.message ?? error));
  }
});

test('the card is folded on opening; unfolding builds natively with 640 buckets and applies duration and cut', async () => {
  await openOnCut();
  assert.equal($('wave-fold-body').classList.contains('hidden'), true);
  assert.equal($('wave-fold-hint').textContent, '点击展开加载波形');
  assert.equal(native.calls.length, 0, 'nothing is decoded before unfolding');
  press('wave-fold-toggle');
  await settle();
  assert.equal($('wave-fold-arrow').classList.contains('open'), true);
  assert.equal($('wave-fold-spinner').classList.contains('hidden'), false);
  assert.equal($('editor-wave-source').textContent, '生成中');
  assert.deepEqual(native.calls[0].args, { request: { path: '/media/sounds/long.mp3', bucketCount: 640 } });
  native.calls[0].resolve(peaksAnswer(12.34));
  await settle();
  await settle();
  assert.equal($('wave-fold-body').classList.contains('hidden'), false);
  assert.equal($('wave-fold-spinner').classList.contains('hidden'), true);
  assert.equal($('editor-wave-source').className, 'wave-editor-source native');
  assert.equal($('editor-wave-source').textContent, '原生波形');
  assert.equal($('editor-wave-status').textContent, '波形已就绪');
  assert.equal($('editor-wave-status').className, 'wave-editor-status is-visible is-ready');
  assert.deepEqual([host0[0].duration, host0[0].rangeMax], [12.3, 12.3]);
  assert.deepEqual([$('edit-cut-start').value, $('edit-cut-end').value, $('edit-cut-end-range').getAttribute('max')], ['0.0', '12.3', '12.3']);
  assert.equal($('editor-wave-max-label').textContent, '12.3s');
  assert.equal(editor.editorWaveformState.peaks.length, 640);

  // Folding and unfolding again without changes does not build again.
  press('wave-fold-toggle');
  press('wave-fold-toggle');
  await settle();
  assert.equal(native.calls.length, 1);
  press('editor-wave-reload');
  assert.equal(native.calls.length, 2, '重建波形 always builds');
});

test('a file only the web view decodes shows the compatible badge; a file nobody decodes shows the error', async () => {
  await openOnCut();
  press('wave-fold-toggle');
  await settle();
  native.calls[0].reject('failed to probe audio format: Invalid data found when processing input');
  for (let i = 0; i < 6; i += 1) await settle();
  // The in-page road reads the file through the page's own file reading.
  assert.deepEqual(native.reads, ['/media/sounds/long.mp3']);
  assert.equal($('editor-wave-source').textContent, '兼容解码');
  assert.equal($('editor-wave-status').textContent, '波形解析失败，已切换兼容模式。');
  assert.equal(host0[0].duration, 2);

  decoded = null;
  press('editor-wave-reload');
  native.calls[1].reject('failed to probe audio format: Invalid data found when processing input');
  for (let i = 0; i < 6; i += 1) await settle();
  assert.equal($('editor-wave-source').textContent, '解析失败');
  assert.equal($('editor-wave-status').className, 'wave-editor-status is-visible is-error');
  assert.equal($('editor-wave-status').textContent, '真实波形解析失败：当前音频格式暂时无法解码。 仍可使用下方区间输入和滑杆剪辑。');
  assert.deepEqual(editor.editorWaveformState.peaks, []);
});

test('an empty slot shows the placeholder and asks nothing', async () => {
  await openOnCut(host0[2]);
  press('wave-fold-toggle');
  await settle();
  assert.equal(native.calls.length, 0);
  assert.equal($('editor-wave-source').textContent, '等待解析');
  assert.equal($('editor-wave-status').textContent, '当前音效还没有可用音频，导入或刷新时长后会自动生成波形。');
  assert.equal($('editor-wave-max-label').textContent, '--');
  assert.equal($('editor-wave-selection').style.opacity, '0');
});

test('two quick rebuilds apply only the second; an old build never reaches another item', async () => {
  await openOnCut();
  press('wave-fold-toggle');
  await settle();
  native.calls[0].resolve(peaksAnswer(10));
  await settle();
  press('editor-wave-reload');
  press('editor-wave-reload');
  native.calls[2].resolve(peaksAnswer(10, 0.9));
  await settle();
  const second = [...editor.editorWaveformState.peaks];
  native.calls[1].resolve(peaksAnswer(99, 0.1));
  await settle();
  assert.deepEqual(editor.editorWaveformState.peaks, second);
  assert.equal(host0[0].duration, 10);

  // A build still running when the drawer is reopened on another item is dropped.
  press('editor-wave-reload');
  editor.closeEditor();
  await openOnCut(host0[1]);
  press('wave-fold-toggle');
  await settle();
  native.calls[3].resolve(peaksAnswer(50));
  await settle();
  assert.equal(host0[0].duration, 10, 'the late answer changed nothing');
  assert.equal($('editor-wave-source').textContent, '生成中');
  native.calls[4].resolve(peaksAnswer(3));
  await settle();
  assert.equal(host0[1].duration, 3);
  assert.equal($('editor-wave-max-label').textContent, '3.0s');
});

async function unfoldedWithDuration(duration, range = false) {
  media.defaultDuration = duration;
  host0[0].duration = duration;
  host0[0].rangeMax = duration;
  host0[0].range = range;
  await openOnCut();
  press('wave-fold-toggle');
  await settle();
  native.calls.at(-1).resolve(peaksAnswer(duration));
  await settle();
  await settle();
}

test('the canvas gets device pixels: 300 x 188 CSS px at ratio 2 is 600 x 376', async () => {
  window.devicePixelRatio = 2;
  await unfoldedWithDuration(10);
  editor.renderEditorWaveform();
  assert.deepEqual([$('editor-wave-canvas').width, $('editor-wave-canvas').height], [600, 376]);
  // An uncut sound: the whole track is the kept range.
  assert.deepEqual([$('editor-wave-start-handle').style.left, $('editor-wave-end-handle').style.left, $('editor-wave-selection').style.width], ['0%', '100%', '100%']);
  assert.equal($('editor-wave-middle-label').textContent, '5.0s');
});

test('the polygon mirrors the peaks round the middle with a 6 px least half-height', () => {
  const { upper, lower } = editor.createWaveformPolygonPoints([0, 1, 0.5], 200, 100);
  assert.deepEqual(upper, [[0, 44], [100, 11], [200, 30.5]]);
  assert.deepEqual(lower, [[0, 56], [100, 89], [200, 69.5]]);
  assert.deepEqual(editor.createWaveformPolygonPoints([1], 200, 100).upper, [[0, 11]]);
});

function pointer(type, target, clientX) {
  target.dispatchEvent(new window.MouseEvent(type, { bubbles: true, cancelable: true, clientX }));
}

test('a press halfway between the edges moves the start, then drags it', async () => {
  await unfoldedWithDuration(10, [2, 8]);
  // 300 px track from x = 100: x = 250 is 5.0 s, equally near both edges.
  pointer('pointerdown', $('editor-wave-track'), 250);
  assert.deepEqual([$('edit-cut-start').value, $('edit-cut-end').value], ['5.0', '8.0']);
  pointer('pointermove', window.document.body, 130);
  assert.deepEqual([$('edit-cut-start').value, $('edit-cut-end').value], ['1.0', '8.0']);
  pointer('pointerup', window.document.body, 130);
  pointer('pointermove', window.document.body, 400);
  assert.equal($('edit-cut-start').value, '1.0', 'released');
});

test('dragging the end handle moves the end; a range drag keeps its length at both ends', async () => {
  await unfoldedWithDuration(10, [2, 5]);
  pointer('pointerdown', $('editor-wave-end-handle'), 250);
  pointer('pointermove', window, 370);
  pointer('pointerup', window, 370);
  assert.deepEqual([$('edit-cut-start').value, $('edit-cut-end').value, $('edit-has-cut').checked], ['2.0', '9.0', true]);

  pointer('pointerdown', $('editor-wave-selection'), 200);
  pointer('pointermove', window, 1000);
  assert.deepEqual([$('edit-cut-start').value, $('edit-cut-end').value], ['3.0', '10.0']);
  pointer('pointermove', window, -500);
  assert.deepEqual([$('edit-cut-start').value, $('edit-cut-end').value], ['0.0', '7.0']);
  pointer('pointerup', window, -500);
});

test('presses count only on the cut tab with a known duration', async () => {
  await unfoldedWithDuration(10, [2, 8]);
  editor.setEditorTab('base');
  pointer('pointerdown', $('editor-wave-track'), 110);
  assert.equal($('edit-cut-start').value, '2.0');
  assert.equal(editor.editorWaveformState.dragging, null);
});

test('typed cut times stay as typed until committed', async () => {
  host0[0].duration = 30;
  host0[0].rangeMax = 30;
  await openOnCut();
  const typeInto = (id, text) => {
    for (let i = 1; i <= text.length; i += 1) setField(id, text.slice(0, i), 'input');
  };
  const cases = [
    ['seconds', 'edit-cut-end', '12', '12.0', '总时长 30.0s，当前剪辑 12.0s'],
    ['seconds', 'edit-cut-end', '2.5', '2.5', '总时长 30.0s，当前剪辑 2.5s'],
    ['clock', 'edit-cut-end', '0:08', '00:00:08.0', '总时长 00:00:30.0，当前剪辑 00:00:08.0'],
  ];
  for (const [format, id, typed, committed, summary] of cases) {
    state.editorCutTimeDisplay = format;
    setField('edit-cut-start', '0');
    setField(id, '', 'input');
    typeInto(id, typed);
    assert.equal($(id).value, typed, `${typed} while typing`);
    assert.equal($('cut-summary').textContent, summary, `${typed} applied at once`);
    $(id).dispatchEvent(new window.KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
    assert.equal($(id).value, committed, `${typed} after Enter`);
  }
  setField('edit-cut-start', '3', 'input');
  $('edit-cut-start').dispatchEvent(new window.FocusEvent('focusout', { bubbles: true }));
  assert.equal($('edit-cut-start').value, '00:00:03.0', 'leaving the field commits it');
});
