import { test } from 'node:test';
import assert from 'node:assert/strict';
import { installPageDom, importUi } from '../helpers/pageDom.mjs';

installPageDom();
const { formatBgmTime, formatRecorderTime, formatDateTime } = await importUi('shell/timeFormat.js');

test('formatBgmTime', () => {
  const cases = [
    [0, '00:00'],
    [-5, '00:00'],
    [Number.NaN, '00:00'],
    [Number.POSITIVE_INFINITY, '00:00'],
    ['12', '00:00'],
    [undefined, '00:00'],
    [0.4, '00:00'],
    [59.99, '00:59'],
    [61, '01:01'],
    [3725, '62:05'],
    [6000, '100:00'],
  ];
  for (const [input, expected] of cases) assert.equal(formatBgmTime(input), expected, `formatBgmTime(${input})`);
});

test('formatRecorderTime', () => {
  const cases = [
    [0, '00:00'],
    [-1500, '00:00'],
    [999, '00:00'],
    [1000, '00:01'],
    [65500, '01:05'],
    [Number.NaN, '00:00'],
    [null, '00:00'],
  ];
  for (const [input, expected] of cases) assert.equal(formatRecorderTime(input), expected, `formatRecorderTime(${input})`);
});

test('formatDateTime uses local time and answers -- for no date', () => {
  const local = new Date(2024, 0, 5, 7, 3, 59);
  const cases = [
    [local, '2024-01-05 07:03'],
    [local.getTime(), '2024-01-05 07:03'],
    [new Date(2023, 11, 31, 23, 59), '2023-12-31 23:59'],
    ['not a date', '--'],
    [new Date(Number.NaN), '--'],
    [null, '--'],
    [undefined, '--'],
    ['', '--'],
  ];
  for (const [input, expected] of cases) assert.equal(formatDateTime(input), expected, `formatDateTime(${String(input)})`);
});
