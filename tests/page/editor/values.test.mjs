// Normalisers of the style fields and the tile colour rule.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { installPageDom, importUi } from '../helpers/pageDom.mjs';

installPageDom();
const { normalizeFadeInTimeValue, normalizeEditorSpeedValue, normalizeEditorVolumeValue } = await importUi('editor/fieldValues.js');
const { getThemeDefaultColors, normalizeHexColor, isThemePresetColorPair, resolveEditorStoredColor } = await importUi('editor/colors.js');
const { state } = await importUi('shell/state.js');

test('field normalisers clamp, round and fall back', () => {
  const fade = [['abc', 300], ['', 300], [20, 100], [5000, 1000], ['333ms', 350], [324, 300]];
  for (const [input, expected] of fade) assert.equal(normalizeFadeInTimeValue(input), expected, String(input));
  const speed = [['x', '1.0'], ['3', '2.0'], ['0.1', '0.5'], ['1.26x', '1.3']];
  for (const [input, expected] of speed) assert.equal(normalizeEditorSpeedValue(input), expected);
  const volume = [['x', '100'], ['450', '300'], ['-2', '0'], ['149.6%', '150']];
  for (const [input, expected] of volume) assert.equal(normalizeEditorVolumeValue(input), expected);
});

test('hex colours: six digits only, lower case', () => {
  assert.equal(normalizeHexColor(' #AbCdEf '), '#abcdef');
  for (const bad of ['#abc', 'red', '', null, '#abcdeg']) assert.equal(normalizeHexColor(bad), '');
});

test('theme defaults fall back to theme3', () => {
  state.theme = 'theme6';
  assert.deepEqual(getThemeDefaultColors(), { background: '#2587ee', text: '#ffffff' });
  state.theme = 'no-such-theme';
  assert.deepEqual(getThemeDefaultColors(), { background: '#2d2d2d', text: '#e0e0e0' });
});

test('preset pairs are recognised in any case', () => {
  assert.equal(isThemePresetColorPair('#2D2D2D', '#E0E0E0'), true);
  assert.equal(isThemePresetColorPair('', ''), true);
  assert.equal(isThemePresetColorPair('#2d2d2d', '#123456'), false);
});

test('stored colour: untouched keeps or follows, touched drops the theme default', () => {
  assert.equal(resolveEditorStoredColor('#aaaaaa', '#2d2d2d', '#123456', false, false), '#123456');
  assert.equal(resolveEditorStoredColor('#aaaaaa', '#2d2d2d', '#123456', true, false), '');
  assert.equal(resolveEditorStoredColor('#2D2D2D', '#2d2d2d', '', true, true), '');
  assert.equal(resolveEditorStoredColor('#ABCDEF', '#2d2d2d', '', true, true), '#abcdef');
  assert.equal(resolveEditorStoredColor('bad', '#2d2d2d', '#123456', false, true), '');
});
