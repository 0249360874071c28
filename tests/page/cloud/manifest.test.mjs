import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import { startCloudPage, drain, scramble, KEY, CDN } from './cloudHarness.mjs';

let page;
before(async () => {
  page = await startCloudPage();
});

test('unscrambling accepts the Base64 forms the manifest may take and refuses broken ones', () => {
  const plain = '{"a":"音效"}';
  const good = scramble(plain);
  const cases = [
    ['plain', good, plain],
    ['line breaks and spaces', `${good.slice(0, 5)}\n ${good.slice(5)}`, plain],
    ['padding left out', good.replace(/=+$/, ''), plain],
    ['incomplete padding', `${scramble('ab')}`.replace(/=$/, '') + '=x', null],
    ['foreign character', `${good.slice(0, 4)}*${good.slice(4)}`, null],
  ];
  const original = console.error;
  console.error = () => {};
  try {
    for (const [label, input, expected] of cases) {
      assert.equal(page.cloud.xorDecrypt(input, KEY), expected, label);
    }
  } finally {
    console.error = original;
  }
});

test('a padded text with one padding sign too few is refused', () => {
  const text = scramble('a'); // one byte: two signs and "=="
  assert.match(text, /==$/);
  const original = console.error;
  console.error = () => {};
  try {
    assert.equal(page.cloud.xorDecrypt(text.slice(0, -1), KEY), null);
  } finally {
    console.error = original;
  }
});

test('the page reads addresses from the configured content base', () => {
  assert.equal(page.cloud.CDN_BASE, CDN);
});

test('the start-up load builds categories and items from the manifest', () => {
  const { cloudState } = page.cloud;
  assert.deepEqual(cloudState.categories.map((c) => [c.id, c.title, c.icon]), [
    ['hot', '热门推荐', '热'],
    ['makeLaugh', '搞笑', '笑'],
    ['big-boom', 'Big Boom', 'B'],
  ]);
  const byId = Object.fromEntries(cloudState.library.map((item) => [item.id, item]));
  assert.equal(byId.c1.audioUrl, `${CDN}laugh/haha.mp3`);
  assert.equal(byId.c1.duration, 2.5);
  assert.equal(byId.c1.durationText, '00:02');
  assert.equal(byId.c2.duration, 65);
  assert.equal(byId.c2.durationText, '01:05');
  assert.deepEqual(byId.c3.tags, ['Big Boom']);
  // No duration at all: six seconds.
  assert.equal(byId.c3.duration, 6);
  assert.equal(byId.c3.durationText, '00:06');
  assert.equal(byId.c3.targetCategory, 'diy');
  assert.equal(page.cloud.cloudLibraryNeedsDurationRefresh(), false);
});

test('a manifest that breaks the build rejects and keeps the library', async () => {
  const before = page.cloud.cloudState.library.map((item) => item.id);
  page.host.invoke = async (command) => (command === 'read_cloud_manifest_encrypted'
    ? scramble(JSON.stringify({ categories: [{ category: '搞笑' }] }))
    : null);
  await assert.rejects(page.cloud.initCloudLibraryFromManifest());
  assert.deepEqual(page.cloud.cloudState.library.map((item) => item.id), before);
});

test('a wrong key or a missing file leaves the library as it was, after trying the page paths', async () => {
  const before = page.cloud.cloudState.library.length;
  const warnings = [];
  const errors = [];
  const [warn, error] = [console.warn, console.error];
  console.warn = (...args) => warnings.push(args.join(' '));
  console.error = (...args) => errors.push(args.join(' '));
  try {
    page.host.invoke = async () => scramble('{"categories":[]}', 'another-key-of-23-chars');
    page.fetchCalls.length = 0;
    await page.cloud.initCloudLibraryFromManifest();
    page.host.invoke = async () => Promise.reject('cloud manifest not found');
    await page.cloud.initCloudLibraryFromManifest();
  } finally {
    console.warn = warn;
    console.error = error;
  }
  assert.equal(page.cloud.cloudState.library.length, before);
  assert.ok(warnings.some((w) => w.startsWith('Failed to load from native command:')));
  assert.ok(errors.includes('Failed to load manifest from all paths'));
  assert.equal(page.fetchCalls.length, 10);
  assert.ok(page.fetchCalls[0].endsWith('/manifest.encrypted'));
});

test('a manifest found on a page path is used when the native reader has none', async () => {
  page.host.invoke = async () => '';
  const good = scramble(JSON.stringify({ categories: [{ category: '热门', items: [{ id: 'h1', name: '热', file: 'h.mp3' }] }] }));
  globalThis.fetch = async (address) => (String(address).endsWith('/docs/manifest.encrypted') && String(address).includes('/docs/')
    ? new Response(good)
    : new Response('', { status: 404 }));
  await page.cloud.initCloudLibraryFromManifest();
  await drain();
  // "热门" maps to the same id as the leading all-items entry.
  assert.deepEqual(page.cloud.cloudState.categories.map((c) => c.id), ['hot', 'hot']);
  assert.deepEqual(page.cloud.cloudState.library.map((item) => item.id), ['h1']);
});
