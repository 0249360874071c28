// The shortcut text: aliases, canonical order, comparison, and key presses.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { installPageDom, importUi } from '../helpers/pageDom.mjs';

installPageDom();
const {
  normalizeShortcutToken, normalizeShortcutText, shortcutEquals, normalizeShortcutKey, isModifierOnlyShortcut,
} = await importUi('shell/shortcutText.js');

test('tokens map through their aliases', () => {
  const cases = [
    ['control', 'Ctrl'], ['CmdOrCtrl', 'Ctrl'], ['commandorcontrol', 'Ctrl'], [' ctrl ', 'Ctrl'],
    ['option', 'Alt'], ['SHIFT', 'Shift'],
    ['meta', 'Super'], ['Cmd', 'Super'], ['win', 'Super'], ['Windows', 'Super'],
    ['spacebar', 'Space'], ['ArrowUp', 'Up'], ['down', 'Down'], ['ArrowLeft', 'Left'], ['RIGHT', 'Right'],
    ['KeyA', 'A'], ['keyz', 'Z'], ['Digit5', '5'], ['Numpad7', 'Num7'], ['f5', 'F5'], ['F12', 'F12'],
    ['a', 'A'], ['é', 'É'], ['ß', 'ß'], ['/', '/'],
    ['Enter', 'Enter'], ['enter', 'enter'], ['Numpad', 'Numpad'], ['KeyAB', 'KeyAB'], ['F123', 'F123'],
    ['', ''], ['   ', ''],
  ];
  for (const [token, expected] of cases) assert.equal(normalizeShortcutToken(token), expected, `token ${JSON.stringify(token)}`);
});

test('texts become the canonical form', () => {
  const cases = [
    ['ctrl+shift+a', 'Ctrl+Shift+A'],
    ['Shift+Control+A', 'Ctrl+Shift+A'],
    ['CmdOrCtrl+Shift+KeyA', 'Ctrl+Shift+A'],
    ['Super+Alt+Up', 'Alt+Super+Up'],
    ['Numpad7', 'Num7'],
    ['Digit0', '0'],
    ['f12', 'F12'],
    ['A+A', 'A+A'],
    ['Ctrl+Ctrl+B', 'Ctrl+B'],
    ['Ctrl+enter', 'Ctrl+enter'],
    [' Alt + space ', 'Alt+Space'],
    ['Meta+Win+Q', 'Super+Q'],
    ['+', ''],
    ['', ''],
    [null, ''],
    [undefined, ''],
  ];
  for (const [value, expected] of cases) assert.equal(normalizeShortcutText(value), expected, `text ${JSON.stringify(value)}`);
});

test('comparison is exact after normalising and never matches empty texts', () => {
  const cases = [
    ['Ctrl+enter', 'Ctrl+Enter', false],
    ['ctrl+shift+a', 'Shift+Ctrl+KeyA', true],
    ['', '', false],
    ['+', '', false],
    ['Num7', 'Numpad7', true],
    ['7', 'Num7', false],
  ];
  for (const [a, b, equal] of cases) assert.equal(shortcutEquals(a, b), equal, `${a} vs ${b}`);
  assert.equal(isModifierOnlyShortcut('Shift+Ctrl'), true);
  assert.equal(isModifierOnlyShortcut('Ctrl+K'), false);
  assert.equal(isModifierOnlyShortcut(''), false);
});

test('key presses give their shortcut, never one of modifiers only', () => {
  const cases = [
    [{ key: 'k', metaKey: true, shiftKey: true }, 'Shift+Super+K'],
    [{ key: 'K', ctrlKey: true, shiftKey: true }, 'Ctrl+Shift+K'],
    [{ key: ' ', altKey: true }, 'Alt+Space'],
    [{ key: 'ArrowDown' }, 'Down'],
    [{ key: 'Enter', ctrlKey: true }, 'Ctrl+Enter'],
    [{ key: 'F5' }, 'F5'],
    [{ key: '@' }, '@'],
    [{ key: 'Control', ctrlKey: true }, ''],
    [{ key: 'Shift', shiftKey: true }, ''],
    [{ key: 'Alt', altKey: true }, ''],
    [{ key: 'Meta', metaKey: true }, ''],
    // The Super key alone, under each name a web view may give it.
    [{ key: 'Super', metaKey: true }, ''],
    [{ key: 'Super' }, ''],
    [{ key: 'OS' }, ''],
    [{ key: 'Hyper' }, ''],
    // AltGr alone, with and without the Control and Alt flags some layouts set.
    [{ key: 'AltGraph' }, ''],
    [{ key: 'AltGraph', ctrlKey: true, altKey: true }, ''],
    [{ key: 'Dead', shiftKey: true }, ''],
    [{ key: 'Unidentified' }, ''],
    [{ key: '+', ctrlKey: true, shiftKey: true }, ''],
    [{ key: '+' }, ''],
    [{ key: '' }, ''],
    [{}, ''],
  ];
  for (const [event, expected] of cases) assert.equal(normalizeShortcutKey(event), expected, JSON.stringify(event));
});
