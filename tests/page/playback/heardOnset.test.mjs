// Behind the gain stage the heard clock counts from the time the stage's
// tap saw a start's sound come out, on the audio clock, when the page
// handled "playing" later than that (a busy machine); a start moved since,
// or a tap that heard only later, moves nothing.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { importUi } from '../helpers/pageDom.mjs';

const { createHeardClock } = await importUi('playback/heardClock.js');

// The element decodes ahead of what is heard; the test moves the audio clock.
function rig({ tap = true } = {}) {
  const context = { now: 10, get currentTime() { return this.now; } };
  const audio = { currentTime: 3, paused: false, playbackRate: 1 };
  const armed = [];
  const runtime = { audio, audioContext: context, gainNode: {}, onsetTap: tap ? { arm: (start) => armed.push(start) > 0 } : null };
  const clock = createHeardClock(runtime);
  let moves = 0;
  clock.whenAnchorMoves(() => {
    moves += 1;
  });
  return { context, runtime, clock, armed, moves: () => moves };
}

const near = (a, b) => Math.abs(a - b) < 1e-9;

test('a start whose "playing" is handled late counts from the onset the tap saw', () => {
  const { context, runtime, clock, armed, moves } = rig();
  clock.noteStartPosition(1);
  clock.listenForOnset();
  assert.equal(armed.length, 1);
  context.now = 10.85;
  clock.onPlaying();
  assert.ok(near(clock.heardTime(), 1));
  runtime.onOnset(armed[0], 10.05);
  assert.ok(near(clock.heardTime(), 1.8), `${clock.heardTime()}`);
  assert.ok(near(clock.contextTimeAt(2), 11.05));
  assert.equal(moves(), 1, 'the cut end is scheduled again');
});

test('an onset heard before "playing" starts the count', () => {
  const { context, runtime, clock, armed } = rig();
  clock.noteStartPosition(0.5);
  clock.listenForOnset();
  assert.equal(clock.isRunning(), false);
  context.now = 10.3;
  runtime.onOnset(armed[0], 10.1);
  assert.equal(clock.isRunning(), true);
  assert.ok(near(clock.heardTime(), 0.7));
  clock.onPlaying();
  assert.ok(near(clock.heardTime(), 0.7), '"playing" afterwards moves nothing');
});

test('an onset later than the count, of an older start, or after a seek moves nothing', () => {
  const { context, runtime, clock, armed, moves } = rig();
  clock.noteStartPosition(1);
  clock.listenForOnset();
  context.now = 10.2;
  clock.onPlaying();
  // A sound that begins in silence: the tap hears it after the count began.
  runtime.onOnset(armed[0], 10.4);
  context.now = 10.5;
  assert.ok(near(clock.heardTime(), 1.3));

  clock.noteStartPosition(2);
  clock.listenForOnset();
  clock.onPlaying();
  runtime.onOnset(armed[0], 10.3);
  assert.ok(near(clock.heardTime(), 2), 'the older start is over');

  clock.noteSeek(1.5);
  runtime.onOnset(armed[1], 10.1);
  assert.equal(clock.isRunning(), false, 'a seek since: its own end restarts the count');
  assert.equal(moves(), 0);
});

test('without a tap the count begins when "playing" is handled', () => {
  const { context, runtime, clock } = rig({ tap: false });
  clock.noteStartPosition(1);
  clock.listenForOnset();
  context.now = 10.8;
  clock.onPlaying();
  runtime.onOnset(1, 10.05);
  context.now = 11;
  assert.ok(near(clock.heardTime(), 1.2));
});
