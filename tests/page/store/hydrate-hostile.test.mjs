// A stored snapshot written to do harm: file paths outside the media folder,
// addresses of local files, markup, and ids that name object internals.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { loadStore, ROOTS } from './storeHarness.mjs';

const fixture = JSON.parse(readFileSync(new URL('./fixtures/hostile.json', import.meta.url), 'utf8'));
const { store, state } = await loadStore({ snapshot: fixture });
await store.hydrateAppStore();
const collected = store.collectStoreSnapshot();
const text = JSON.stringify(collected);

test('ids such as "__proto__" are ordinary categories and pollute nothing', () => {
  assert.equal({}.polluted, undefined);
  assert.equal(Object.prototype.polluted, undefined);
  assert.deepEqual(store.categories.map((c) => c.id), ['__proto__', 'constructor', 'toString']);
  assert.deepEqual(Object.keys(store.soundsByCategory), ['__proto__', 'constructor', 'toString']);
  assert.equal(store.soundsByCategory.__proto__.length, 40);
  assert.equal(state.category, '__proto__');
  assert.deepEqual(Object.keys(collected.soundsByCategory), ['__proto__', 'constructor', 'toString']);
  assert.ok(text.includes('"__proto__":[{"index":1,'));
  assert.equal(Object.getPrototypeOf(state.appShortcuts), Object.prototype);
  assert.equal(state.appShortcuts.sound_toggle, 'Ctrl+P');
  assert.equal(Object.hasOwn(state.appShortcuts, 'bgm_toggle'), false, 'a hotkey that is no text is dropped');
});

test('markup stays text in the model; colours, icons and themes that are not plain values are dropped', () => {
  const [proto, ctor, toStr] = store.categories;
  assert.equal(proto.name, '<img src=x onerror=alert(1)>');
  assert.equal(toStr.name, '"><script>alert(1)</script>');
  assert.deepEqual([proto.icon, proto.color], ['', '']);
  assert.deepEqual([ctor.icon, ctor.color], ['柯基.png', '#123456']);
  const slot = store.soundsByCategory.__proto__[0];
  assert.equal(slot.name, '<b onmouseover=alert(1)>x</b>');
  assert.deepEqual([slot.bgColor, slot.textColor], ['', '']);
  assert.equal(state.theme, 'theme3');
  assert.equal(document.documentElement.getAttribute('data-theme'), 'theme3');
  assert.equal(state.route, 'my-sounds');
});

// An untrusted slot may keep the page's own address of its name (as any slot
// made for a name does), never a file or another scheme.
function pointsAtNoLocalFile(slot) {
  return slot.mediaPath === '' && slot.filePath === ''
    && (slot.audioUrl === '' || slot.audioUrl.startsWith('https://pellow.localhost/'));
}

test('no stored value can point the player at a file outside the media folder', () => {
  const [absolute, climbing, trusted, builtinLike] = store.soundsByCategory.__proto__;
  assert.ok(pointsAtNoLocalFile(absolute), JSON.stringify(absolute));
  assert.ok(pointsAtNoLocalFile(climbing), JSON.stringify(climbing));
  assert.ok(pointsAtNoLocalFile(store.soundsByCategory.constructor[0]));
  assert.equal(trusted.mediaPath, 'sounds/ok.mp3');
  assert.equal(trusted.filePath, `${ROOTS.mediaRoot}sounds/ok.mp3`);
  assert.equal(trusted.audioUrl, `asset://localhost/${encodeURIComponent(trusted.filePath)}`);
  assert.equal(builtinLike.filePath, '');
  const [entry] = store.recycleState.items;
  assert.equal(store.recycleState.items.length, 1);
  assert.deepEqual([entry.payload.mediaPath, entry.payload.filePath, entry.payload.audioUrl], ['', '', '']);
  assert.equal(/file:|javascript:|"(?:data|blob):|"\/etc\//.test(text), false);
});

test('a stored section the page does not own yet comes back whole, without in-memory addresses', () => {
  assert.deepEqual(collected.cloud, {
    downloads: [{ id: 'd1', audioUrl: '', originAudioUrl: 'https://cdn.example/d1.mp3', custom: { deep: [1, 2, 3] } }],
    futureKey: { x: 1 },
  });
  assert.equal(store.storeRuntime.saveBlocked, false);
});
