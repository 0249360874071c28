// What both players share: last request wins, the cut past the end, the
// waiting start position, and the one retry of a refused play.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { importUi } from '../helpers/pageDom.mjs';

const core = await importUi('playback/playerCore.js');

test('only the last ticket is current', () => {
  const tickets = core.createStartTickets();
  const first = tickets.take();
  const second = tickets.take();
  assert.deepEqual([tickets.isCurrent(first), tickets.isCurrent(second), tickets.current], [false, true, second]);
});

test('a cut starting at or past the end of the file is dropped, one that fits is kept', () => {
  const cases = [
    // clipStart, duration, pending before, dropped, pending after
    [9.96, 10, 9.96, true, 0],
    [12, 10, null, true, null],
    [9.9, 10, 9.9, false, 9.9],
    [3, 0, 3, false, 3],
  ];
  for (const [clipStart, duration, pending, dropped, after] of cases) {
    const state = { clipStart, clipEnd: clipStart + 1, pendingSeekStart: pending };
    assert.equal(core.dropCutPastEnd(state, duration, 'test'), dropped, `start ${clipStart} of ${duration}`);
    assert.equal(state.pendingSeekStart, after);
    if (dropped) assert.deepEqual([state.clipStart, state.clipEnd], [0, 0]);
  }
});

test('the waiting start position is taken once, clamped to the known length', () => {
  const state = { pendingSeekStart: 12 };
  assert.equal(core.takePendingStart(state, 10), 10);
  assert.equal(core.takePendingStart(state, 10), null);
  assert.equal(core.takePendingStart({ pendingSeekStart: 4 }, 0), 4);
  assert.equal(core.takePendingStart({ pendingSeekStart: Number.NaN }, 10), null);
});

function retryRun({ playFails = false, recovered = true, retryFails = false, staleAfter = '' } = {}) {
  const calls = [];
  let current = true;
  const run = core.playWithRecovery({
    play: async () => {
      calls.push('play');
      if (staleAfter === 'play') current = false;
      if (playFails) throw new Error('refused');
    },
    isCurrent: () => current,
    recover: async () => {
      calls.push('recover');
      if (staleAfter === 'recover') current = false;
      return recovered;
    },
    startRecovered: async () => {
      calls.push('start again');
      if (retryFails) throw new Error('refused again');
    },
    reportFailure: (error) => calls.push(`failed: ${error?.message}`),
  });
  return run.then(() => calls);
}

test('a refused play is retried once from the file, and only a current start reports its failure', async () => {
  const cases = [
    [{}, ['play']],
    [{ playFails: true }, ['play', 'recover', 'start again']],
    [{ playFails: true, recovered: false }, ['play', 'recover', 'failed: refused']],
    [{ playFails: true, retryFails: true }, ['play', 'recover', 'start again', 'failed: refused again']],
    [{ playFails: true, staleAfter: 'play' }, ['play']],
    [{ playFails: true, staleAfter: 'recover' }, ['play', 'recover']],
  ];
  for (const [options, expected] of cases) assert.deepEqual(await retryRun(options), expected, JSON.stringify(options));
});

// Both players watch a streamed start: one that plays and then stands still
// is recovered as a refused one; one that moves on, or that another request
// replaced, is left alone.
test('a frozen streamed start is recovered once, inside the player guard, and only while it is current', async () => {
  const { frozenStartRule } = await importUi('playback/elementStart.js');
  const streamed = 'http://127.0.0.1:40123/0123456789abcdef0123456789abcdef/t.ogg';
  const later = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const element = (src, time = () => 0.02) => ({ getAttribute: () => src, paused: false, ended: false, seeking: false, get currentTime() { return time(); } });
  const run = async (target, { current = true } = {}) => {
    const log = [];
    const hooks = {
      isCurrent: () => current,
      recover: async () => {
        log.push('recover');
        return true;
      },
      startRecovered: async () => log.push('start'),
      reportFailure: () => log.push('failure'),
    };
    core.recoverFrozenStart(target, hooks, async (recovery) => {
      log.push('guard');
      await recovery();
    });
    await later(frozenStartRule.freezeMs * 2);
    return log;
  };
  const began = Date.now();
  const moving = element(streamed, () => (Date.now() - began) / 1000);
  const [frozen, replaced, flowing, memory] = await Promise.all([
    run(element(streamed)),
    run(element(streamed), { current: false }),
    run(moving),
    run(element('blob:x')),
  ]);
  assert.deepEqual(frozen, ['guard', 'recover', 'start']);
  assert.deepEqual([replaced, flowing, memory], [[], [], []]);
});
