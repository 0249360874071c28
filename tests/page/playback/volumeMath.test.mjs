// The volume, fade and ducking numbers.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { importUi } from '../helpers/pageDom.mjs';

const math = await importUi('playback/volumeMath.js');

function table(fn, cases) {
  for (const [input, expected] of cases) assert.equal(fn(input), expected, `${fn.name}(${JSON.stringify(input)})`);
}

test('percentages are whole numbers within their range', () => {
  table(math.clampPercentage, [[50, 50], [50.5, 51], ['70', 70], [-3, 0], [140, 100], ['', 0], ['x', 0], [null, 0], [undefined, 0], [Number.NaN, 0]]);
  table(math.clampCustomVolumePercentage, [[250, 250], ['300', 300], [301, 300], ['250.4', 250], [-1, 0], ['loud', 0]]);
});

test('fade-in times are 100 to 1000 ms in steps of 50', () => {
  table(math.normalizeFadeInTimeValue, [[1234, 1000], [120, 100], [175, 200], [174, 150], ['450ms', 450], [0, 100], ['x', 300], [null, 300], [undefined, 300]]);
});

test('ducking speeds are 0.2 to 4 s in steps of 0.2', () => {
  table(math.normalizeDuckingSpeedValue, [[0.05, 0.2], [4.3, 4], [1.33, 1.4], ['2.1', 2.2], [2, 2], ['fast', 2], ['', 2], [Number.POSITIVE_INFINITY, 2]]);
});

test('the ducking level is capped by the master volume of what it lowers', () => {
  const masters = { bgm: 37, sound: 80 };
  const cases = [
    ['bgm', 50, 37],
    ['sound', 50, 50],
    ['both', 90, 80],
    ['bgm', -5, 0],
    ['bgm', 'x', 10],
    ['sound', 12.6, 13],
  ];
  for (const [target, value, expected] of cases) {
    assert.equal(math.normalizeDuckingVolumeFor(value, target, masters), expected, `${target} ${value}`);
  }
  assert.equal(math.getDuckingVolumeMaxFor('bgm', { bgm: 5, sound: 80 }), 5);
  assert.equal(math.normalizeDuckingVolumeFor('x', 'bgm', { bgm: 5, sound: 80 }), 5, 'the default 10 is capped too');
  assert.equal(math.getDuckingVolumeMaxFor('nothing', masters), 0);
});

test('an item plays at its own volume or the master volume, and ducking only lowers', () => {
  const own = (percent) => ({ mystyle_vol_use: true, mystyle_vol: String(percent) });
  const cases = [
    ['master', {}, 50, null, 0.5],
    ['own 250 % over master 50 %', own(250), 50, null, 2.5],
    ['own volume switched off', { mystyle_vol_use: false, mystyle_vol: '250' }, 50, null, 0.5],
    ['own above 300 %', own(900), 50, null, 3],
    ['ducked to 10 %', own(250), 50, 10, 0.1],
    ['already quieter than the duck', own(5), 50, 10, 0.05],
    ['master ducked', {}, 37, 20, 0.2],
    ['no item', null, 80, null, 0.8],
  ];
  for (const [what, item, master, duck, expected] of cases) {
    assert.equal(math.effectiveVolumeFactor(item, master, duck), expected, what);
  }
});

test('a factor splits into what the element and a gain stage carry', () => {
  assert.deepEqual(math.splitVolumeFactor(2.5), { managed: 2.5, element: 1, gain: 2.5 });
  assert.deepEqual(math.splitVolumeFactor(0.3333), { managed: 0.333, element: 0.333, gain: 0.333 });
  assert.deepEqual(math.splitVolumeFactor(-1), { managed: 0, element: 0, gain: 0 });
  assert.deepEqual(math.splitVolumeFactor('x'), { managed: 0, element: 0, gain: 0 });
});

test('speed and fade length of an item', () => {
  const cases = [
    [{ mystyle_speed_use: true, mystyle_speed: '1.5' }, 1.5],
    [{ mystyle_speed_use: false, mystyle_speed: '1.5' }, 1],
    [{ mystyle_speed_use: true, mystyle_speed: '0' }, 1],
    [{ mystyle_speed_use: true, mystyle_speed: 'fast' }, 1],
    [null, 1],
  ];
  for (const [item, rate] of cases) assert.equal(math.playbackRateOf(item), rate, JSON.stringify(item));
  assert.equal(math.fadeInLengthOf({ fadeInTime: 0 }), 300);
  assert.equal(math.fadeInLengthOf({ fadeInTime: '' }), 300);
  assert.equal(math.fadeInLengthOf({ fadeInTime: 820 }), 800);
});
