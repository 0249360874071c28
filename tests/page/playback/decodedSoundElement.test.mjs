// A decoded sound behaves as a media element does for the sound player:
// its time follows the audio clock from where it started, seeks and pauses
// move the buffer source, loops wrap, the end is reported as an element
// reports it, and it plays only its own source.
import { test, beforeEach, afterEach, mock } from 'node:test';
import assert from 'node:assert/strict';
import { FakeAudioContext } from './fakeMedia.mjs';
import { settle } from './harness.mjs';
import { importUi } from '../helpers/pageDom.mjs';

const { DecodedSoundElement } = await importUi('playback/decodedSoundElement.js');

let context;
let element;
let events;

beforeEach(() => {
  mock.timers.enable({ apis: ['setInterval', 'Date'], now: 0 });
  context = new FakeAudioContext();
  element = new DecodedSoundElement({ context, buffer: { duration: 4 }, url: 'data:a' });
  events = [];
  for (const type of ['play', 'playing', 'pause', 'ended', 'seeked', 'timeupdate', 'error', 'loadedmetadata']) {
    element.addEventListener(type, () => events.push(type));
  }
});

afterEach(() => mock.timers.reset());

const lastSource = () => context.sources[context.sources.length - 1];
const wait = (ms) => mock.timers.tick(ms);

test('its time runs with the audio clock from the offset a source was started at', async () => {
  await element.play();
  assert.deepEqual(lastSource().starts, [{ when: 0, offset: 0 }]);
  wait(1500);
  assert.equal(element.currentTime, 1.5);
  element.currentTime = 3;
  assert.equal(context.sources[0].stopped, true, 'the old source stops at the seek');
  assert.deepEqual(lastSource().starts, [{ when: 0, offset: 3 }]);
  wait(500);
  element.pause();
  assert.equal(element.currentTime, 3.5);
  wait(2000);
  assert.equal(element.currentTime, 3.5, 'a paused sound stands still');
  await element.play();
  assert.deepEqual(lastSource().starts, [{ when: 0, offset: 3.5 }]);
  await settle();
  assert.deepEqual(events.filter((type) => type !== 'timeupdate'), ['play', 'playing', 'seeked', 'pause', 'play', 'playing']);
});

test('a loop wraps its time, and switching it off keeps the place reached', async () => {
  element.loop = true;
  await element.play();
  assert.equal(lastSource().loop, true);
  wait(5000);
  assert.equal(element.currentTime, 1);
  element.loop = false;
  assert.equal(lastSource().loop, false);
  wait(1000);
  assert.equal(element.currentTime, 2);
});

test('the end is reported as an element reports it, and a new play starts from the beginning', async () => {
  await element.play();
  wait(4000);
  await settle();
  events.length = 0;
  lastSource().onended();
  assert.deepEqual([element.paused, element.ended, element.currentTime], [true, true, 4]);
  assert.deepEqual(events, ['timeupdate', 'pause', 'ended']);
  await element.play();
  assert.deepEqual(lastSource().starts, [{ when: 0, offset: 0 }]);
  assert.equal(element.ended, false);
});

test('a cut is ended by the buffer source itself, and its end reported there as the file\'s end would be', async () => {
  element.setPlayRange(1, 2.5);
  element.currentTime = 1;
  await element.play();
  assert.deepEqual(lastSource().starts, [{ when: 0, offset: 1, duration: 1.5 }]);
  wait(2000);
  assert.equal(element.currentTime, 2.5, 'its time stops at the cut end');
  await settle();
  events.length = 0;
  lastSource().onended();
  assert.deepEqual([element.paused, element.ended, element.currentTime], [true, true, 2.5]);
  assert.deepEqual(events, ['timeupdate', 'pause', 'ended']);
});

test('a looped cut loops on the buffer source between its ends; its time wraps inside the cut', async () => {
  element.setPlayRange(1, 2);
  element.loop = true;
  element.currentTime = 1;
  await element.play();
  const looping = lastSource();
  assert.deepEqual([looping.loop, looping.loopStart, looping.loopEnd, looping.starts], [true, 1, 2, [{ when: 0, offset: 1 }]]);
  wait(2500);
  assert.equal(element.currentTime, 1.5);
  element.loop = false;
  assert.equal(looping.stopped, true);
  assert.deepEqual(lastSource().starts, [{ when: 0, offset: 1.5, duration: 0.5 }], 'unlooped, it ends at the cut end from where it stood');
});

test('a range set while it plays goes on from where it is', async () => {
  await element.play();
  wait(500);
  element.setPlayRange(0, 1);
  assert.equal(context.sources[0].stopped, true);
  assert.deepEqual(lastSource().starts, [{ when: 0, offset: 0.5, duration: 0.5 }]);
  element.setPlayRange(0, 0);
  assert.deepEqual(lastSource().starts, [{ when: 0, offset: 0.5 }], 'no cut end: to the file\'s end');
});

test('a source stopped by a seek or a pause does not report an end', async () => {
  await element.play();
  const first = lastSource();
  element.pause();
  assert.equal(first.onended, null);
  assert.equal(element.ended, false);
});

test('only its own source plays; another fails as an unplayable source would', async () => {
  element.src = 'data:other';
  element.load();
  await settle();
  assert.equal(element.error?.code, 4);
  assert.deepEqual(events, ['error']);
  await assert.rejects(element.play());
  assert.equal(context.sources.length, 0);
  element.src = 'data:a';
  element.load();
  await settle();
  assert.equal(element.error, null);
  assert.equal(events.at(-1), 'loadedmetadata');
});

test('its volume sets the gain it plays through, within what an element accepts', () => {
  element.volume = 0.4;
  assert.equal(element.gain.gain.value, 0.4);
  element.volume = 3;
  assert.equal(element.gain.gain.value, 1);
  assert.deepEqual(element.gain.connections, [context.destination]);
});
