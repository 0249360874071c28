// The bound of the in-memory source caches: least recently used out first,
// never an address in use, an oversized entry kept only until the next.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { importUi } from '../helpers/pageDom.mjs';

const { ByteBoundedCache } = await importUi('playback/byteBoundedCache.js');

function cache(inUse = new Set()) {
  const evicted = [];
  const c = new ByteBoundedCache({ maxBytes: 100, isInUse: (v) => inUse.has(v), onEvict: (v, k) => evicted.push(k) });
  return { c, evicted, inUse };
}

test('the least recently used entries leave first, once the bound is passed', () => {
  const { c, evicted } = cache();
  c.set('a', 'A', 40).set('b', 'B', 40);
  assert.equal(c.get('a'), 'A');
  c.set('c', 'C', 40);
  assert.deepEqual(evicted, ['b']);
  assert.deepEqual([c.has('a'), c.has('b'), c.has('c'), c.bytes], [true, false, true, 80]);
  c.set('a', 'A2', 10);
  assert.deepEqual([c.get('a'), c.bytes, c.size], ['A2', 50, 2]);
});

test('an address in use stays, and an oversized one stays only until the next', () => {
  const { c, evicted, inUse } = cache(new Set(['A']));
  c.set('a', 'A', 60);
  c.set('big', 'BIG', 500);
  assert.deepEqual(evicted, []);
  assert.equal(c.has('big'), true);
  c.set('d', 'D', 10);
  assert.deepEqual(evicted, ['big']);
  inUse.clear();
  c.set('e', 'E', 50);
  assert.deepEqual(evicted, ['big', 'a']);
  assert.deepEqual([c.bytes, c.size], [60, 2]);
});
