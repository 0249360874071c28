// Time parsing and formatting of the cut range, clamping and presets.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { installPageDom, importUi } from '../helpers/pageDom.mjs';

installPageDom();
const {
  parseEditorTimeValue,
  canParseEditorTimeValue,
  formatEditorCutTime,
  formatEditorClockTime,
  clampCutRange,
  hasMeaningfulCutRange,
  cutPresetRange,
} = await importUi('editor/cutTime.js');
const { state } = await importUi('shell/state.js');

test('time texts parse as seconds', () => {
  const cases = [
    ['90', 90], ['12.5', 12.5], [' 7 ', 7], ['1:30', 90], ['1：30', 90], ['1分30秒', 90], ['0:1:30', 90],
    ['1时2分3秒', 3723], ['1:75', 135], ['00:01:05.5', 65.5], [42, 42],
  ];
  for (const [input, seconds] of cases) assert.equal(parseEditorTimeValue(input), seconds, String(input));
});

test('malformed time texts do not parse', () => {
  for (const input of ['30秒', '2分', '-5', '.5', '5.', '1e2', '', '  ', 'abc', '1:2:3:4', '1.5:30', '1::2', Number.NaN, Infinity, null]) {
    assert.equal(canParseEditorTimeValue(input), false, String(input));
  }
});

test('clock format rounds to tenths and never shows 60 seconds', () => {
  const cases = [[3723.5, '01:02:03.5'], [65, '00:01:05.0'], [59.96, '00:01:00.0'], [3600, '01:00:00.0'], [-3, '00:00:00.0'], ['x', '00:00:00.0']];
  for (const [seconds, text] of cases) assert.equal(formatEditorClockTime(seconds), text);
});

test('seconds format follows the unit flag and the current setting', () => {
  state.editorCutTimeDisplay = 'seconds';
  assert.equal(formatEditorCutTime(12.34), '12.3s');
  assert.equal(formatEditorCutTime(12.34, { withUnit: false }), '12.3');
  assert.equal(formatEditorCutTime(65, { mode: 'clock' }), '00:01:05.0');
  state.editorCutTimeDisplay = 'clock';
  assert.equal(formatEditorCutTime(65, { withUnit: true }), '00:01:05.0');
  state.editorCutTimeDisplay = 'seconds';
});

test('ranges are clamped into the duration, swapped and rounded', () => {
  const sound = { duration: 12.3 };
  const cases = [
    [[5, 20], [5, 12.3]],
    [[8, 3], [3, 8]],
    [['x', 'y'], [0, 12.3]],
    [['1:00', '2'], [2, 12.3]],
    [[1.26, 4.04], [1.3, 4]],
  ];
  for (const [[start, end], expected] of cases) assert.deepEqual(clampCutRange(sound, start, end), expected);
  assert.deepEqual(clampCutRange({ duration: 0, rangeMax: 4 }, 1, 9), [1, 4]);
  assert.deepEqual(clampCutRange({ duration: 0 }, 1, 2), [0, 0]);
});

test('a range is meaningful only when it cuts something', () => {
  assert.equal(hasMeaningfulCutRange(12.3, 0, 12.3), false);
  assert.equal(hasMeaningfulCutRange(12.3, 0, 12), true);
  assert.equal(hasMeaningfulCutRange(12.3, 4.1, 4.1), false);
  assert.equal(hasMeaningfulCutRange(0, 0, 0), false);
});

test('presets for long and short sounds', () => {
  assert.deepEqual(clampCutRange({ duration: 12.3 }, ...cutPresetRange('middle-5', 12.3)), [3.7, 8.7]);
  assert.deepEqual(cutPresetRange('middle-5', 2), [0, 2]);
  assert.deepEqual(cutPresetRange('outro-3', 2), [0, 2]);
  assert.deepEqual(cutPresetRange('intro-1', 12.3), [0, 1]);
  assert.equal(cutPresetRange('full', 0), null);
  assert.equal(cutPresetRange('bogus', 5), null);
});
