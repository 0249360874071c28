// A start that waits for good is refused; one whose time moves is taken as
// started; a loaded source is reused only when it can play on.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { importUi } from '../helpers/pageDom.mjs';

const { playWithStallLimit, canReuseLoadedSource, StartStalledError } = await importUi('playback/elementStart.js');

// An element whose play() answers only when told.
function fakeElement() {
  const element = new EventTarget();
  element.currentTime = 0;
  element.play = () =>
    new Promise((resolve, reject) => {
      element.answer = { resolve, reject };
    });
  element.fire = (name) => element.dispatchEvent(new Event(name));
  return element;
}

const later = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const outcome = (promise) => promise.then(() => 'started', (error) => error);

test('a start that waits and stands still is refused after the limit', async () => {
  const element = fakeElement();
  const result = outcome(playWithStallLimit(element, 30));
  element.fire('waiting');
  assert.ok((await result) instanceof StartStalledError);
});

test('a start that waits while its time moves on counts as started', async () => {
  const element = fakeElement();
  const result = outcome(playWithStallLimit(element, 30));
  element.fire('stalled');
  element.currentTime = 0.02;
  assert.equal(await result, 'started');
});

test('playing in time disarms the limit; the element\'s own answers pass through', async () => {
  const element = fakeElement();
  const result = outcome(playWithStallLimit(element, 30));
  element.fire('waiting');
  element.fire('playing');
  await later(60);
  element.answer.resolve();
  assert.equal(await result, 'started');

  const refused = fakeElement();
  const refusal = outcome(playWithStallLimit(refused, 30));
  refused.answer.reject(new Error('NotSupportedError'));
  assert.equal((await refusal).message, 'NotSupportedError');
});

test('a loaded source is reused only when it is the same, sound and able to play on', () => {
  const element = (src, readyState, error = null) => ({ getAttribute: () => src, readyState, error });
  const cases = [
    [element('u', 4), true],
    [element('u', 3), true],
    [element('u', 2), false],
    [element('u', 4, { code: 4 }), false],
    [element('v', 4), false],
  ];
  for (const [el, expected] of cases) assert.equal(canReuseLoadedSource(el, 'u'), expected);
});
