// The road of a press, as one table: every condition it depends on and the
// road each combination takes.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { importUi } from '../helpers/pageDom.mjs';

const { choosePressRoad, decodeWaitMs, isDecodedRoad, PRESS_ROADS, DECODE_WAIT_MS, STAGE_DECODE_WAIT_MS } = await importUi('playback/pressRoad.js');
const { decoded, decodedWithin, decodedBeforeStage, element, gainStage } = PRESS_ROADS;

// A short sound in memory, decoded, its context running, nothing playing.
const ready = { playing: false, rate: 1, streamed: false, decodable: true, decoded: true, contextRunning: true, behindGainStage: false };

const cases = [
  ['a decoded sound from silence', {}, decoded],
  ['a decoded sound over a playing one', { playing: true }, decoded],
  ['a decoded sound above 100 % (it carries its own gain)', { behindGainStage: true }, decoded],
  ['a decoded sound whose context let go of its stream', { contextRunning: false }, decodedWithin],
  ['a sound not decoded yet, over a playing one', { decoded: false, playing: true }, decodedWithin],
  ['a sound not decoded yet, from silence', { decoded: false }, element],
  ['a sound not decoded yet, from silence, above 100 % (the stage is the slowest road)', { decoded: false, behindGainStage: true }, decodedBeforeStage],
  ['a sound not decoded yet, over a playing one, behind the gain stage', { decoded: false, playing: true, behindGainStage: true }, decodedBeforeStage],
  ['a sound not decodable above 100 %', { decodable: false, decoded: false, behindGainStage: true }, gainStage],
  ['another speed (a buffer would change the pitch)', { rate: 1.5, playing: true }, element],
  ['another speed behind the gain stage', { rate: 0.5, behindGainStage: true }, gainStage],
  ['a streamed file over a playing sound', { streamed: true, decodable: false, decoded: false, playing: true }, element],
  ['a streamed file above 100 %', { streamed: true, decodable: false, decoded: false, behindGainStage: true }, gainStage],
  ['a sound that cannot be decoded (too long, refused, no context yet)', { decodable: false, decoded: false, playing: true }, element],
  ['a decoded sound while the window is minimised (the hidden page holds its audio graph back)', { pageHidden: true, playing: true }, element],
  ['a decoded sound above 100 % while the window is minimised', { pageHidden: true, behindGainStage: true }, gainStage],
];

for (const [what, facts, road] of cases) {
  test(`${what}: ${road}`, () => {
    assert.equal(choosePressRoad({ ...ready, ...facts }), road);
  });
}

test('the three decoded roads play decoded sounds, the two element roads elements', () => {
  assert.deepEqual([decoded, decodedWithin, decodedBeforeStage, element, gainStage].map(isDecodedRoad), [true, true, true, false, false]);
});

test('a press that would otherwise play behind the gain stage waits longer for its decoding', () => {
  assert.equal(decodeWaitMs(decodedWithin), DECODE_WAIT_MS);
  assert.equal(decodeWaitMs(decodedBeforeStage), STAGE_DECODE_WAIT_MS);
  assert.ok(STAGE_DECODE_WAIT_MS > DECODE_WAIT_MS);
});
