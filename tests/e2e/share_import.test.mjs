// Bundle imports in the real application, with the bundle pass phrase set
// through the environment: bundles written by the application's own writer
// come back; a replacing run that fails part-way leaves its category as it
// was, on disk too; an empty attachment skips only its item; a bundle dropped
// during a run is refused; a 50 MB attachment arrives whole.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, existsSync } from 'node:fs';
import { randomBytes, createHash, webcrypto } from 'node:crypto';
import path from 'node:path';
import { startEnvironment, waitFor, delay } from './lib/app.mjs';
import { inPage, localItem, soundEntry, writeBundle, loadBundle, runImport, slotNames } from './share_import_rig.mjs';

const PASS_PHRASE = 'e2e-bundle-pass-phrase-1';
let env;
let app;
let folder;

before(async () => {
  env = await startEnvironment({ env: { PELLOW_BUNDLE_PASSPHRASE: PASS_PHRASE } });
  app = await env.launch();
  await waitFor(() => inPage(app, 'return store.storeRuntime.ready;'), 'the store to load');
  await app.findElement({ css: '[data-route="sounds-share"]' }).click();
  folder = path.join(env.home, 'bundles');
  mkdirSync(folder);
});
after(async () => env?.stop());

const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');

async function opensWith(bundlePath, passPhrase) {
  const bundle = JSON.parse(readFileSync(bundlePath, 'utf8'));
  const subtle = webcrypto.subtle;
  const material = await subtle.importKey('raw', new TextEncoder().encode(passPhrase), 'PBKDF2', false, ['deriveKey']);
  const salt = Buffer.from(bundle.crypto.salt, 'base64');
  const key = await subtle.deriveKey({ name: 'PBKDF2', hash: 'SHA-256', salt, iterations: 120000 }, material, { name: 'AES-GCM', length: 256 }, false, ['decrypt']);
  try {
    await subtle.decrypt({ name: 'AES-GCM', iv: Buffer.from(bundle.crypto.iv, 'base64') }, key, Buffer.from(bundle.manifest, 'base64'));
    return true;
  } catch {
    return false;
  }
}

// The named slots of a category as the state file on disk holds them.
function namesOnDisk(categoryId) {
  const file = path.join(env.configDir, 'state.json');
  if (!existsSync(file)) return null;
  const { snapshot } = JSON.parse(readFileSync(file, 'utf8'));
  return (snapshot?.soundsByCategory?.[categoryId] ?? []).filter((slot) => slot.name).map((slot) => slot.name);
}

async function savedFileOf(categoryId, name) {
  return inPage(app, `
    const slot = store.getCategoryList(args[0]).find((item) => item.name === args[1]);
    return slot ? slot.filePath : '';`, categoryId, name);
}

const newestCategoryId = () => inPage(app, 'return store.categories.at(-1).id;');

test('with the pass phrase set, a bundle the application wrote imports back', async () => {
  const clip = randomBytes(30001);
  const written = await writeBundle(app, folder, 'round', [soundEntry('trip', '往返', [localItem('回声', 'clip')])], { clip });
  assert.equal(await opensWith(written, PASS_PHRASE), true);
  assert.equal(await opensWith(written, 'PellowDesk-Bundle-Key-v2'), false, 'the setting, not a built-in text, keys the bundle');

  assert.equal(await loadBundle(app, written), '已载入 round.pellow，共 1 个分组。');
  assert.equal(await runImport(app), '导入完成，已处理 1/1 项，成功导入 1 项。\n往返 -> 新建分类（往返）：成功 1 项');
  const filePath = await savedFileOf(await newestCategoryId(), '回声');
  assert.equal(sha256(readFileSync(filePath)), sha256(clip));
});

test('a replacing import whose third item fails leaves the category as it was, on disk too', async () => {
  await inPage(app, `
    store.resetSoundCategoryForImport('hm');
    for (const name of ['旧一', '旧二', '旧三']) store.insertSoundPayloadIntoCategory('hm', { name, src: name + '.mp3' });`);
  await waitFor(() => JSON.stringify(namesOnDisk('hm')) === JSON.stringify(['旧一', '旧二', '旧三']), 'the category saved');

  const items = [localItem('第一', 'one'), localItem('第二', 'two'), localItem('第三', 'missing')];
  const written = await writeBundle(app, folder, 'broken', [soundEntry('hm', '喊麦', items)], { one: randomBytes(5000), two: randomBytes(5000) });
  await loadBundle(app, written);
  assert.equal(await runImport(app, { hm: 'replace' }), '第三 缺少随包音频数据。');
  assert.deepEqual(await slotNames(app, 'hm'), ['旧一', '旧二', '旧三']);
  // The failed run schedules a save; what it writes is the old category.
  await delay(1500);
  assert.deepEqual(namesOnDisk('hm'), ['旧一', '旧二', '旧三']);
});

test('an empty attachment skips its item; the rest is imported and the report says why', async () => {
  const full = randomBytes(7000);
  const items = [localItem('空的', 'empty'), localItem('满的', 'full')];
  const written = await writeBundle(app, folder, 'empty', [soundEntry('fresh', '新鲜', items)], { empty: Buffer.alloc(0), full });
  await loadBundle(app, written);
  assert.equal(await runImport(app), '导入完成，已处理 2/2 项，成功导入 1 项，跳过 1 项。\n'
    + '新鲜 -> 新建分类（新鲜）：成功 1 项，跳过 1 项，空的 缺少随包音频数据，已跳过。');
  const categoryId = await newestCategoryId();
  assert.deepEqual(await slotNames(app, categoryId), ['满的']);
  assert.equal(sha256(readFileSync(await savedFileOf(categoryId, '满的'))), sha256(full));
});

test('a second bundle dropped during a run is refused; the run keeps its own audio', async () => {
  const count = 12;
  const firstFiles = Object.fromEntries(Array.from({ length: count }, (_, i) => [`a${i}`, randomBytes(20000)]));
  const first = await writeBundle(app, folder, 'first', [soundEntry('drop', '投放', Array.from({ length: count }, (_, i) => localItem(`首${i}`, `a${i}`)))], firstFiles);
  const second = await writeBundle(app, folder, 'second', [soundEntry('drop', '另一个', [localItem('次0', 'a0')])], { a0: randomBytes(100) });
  await loadBundle(app, first);
  const outcome = await inPage(app, `
    share.shareState.step = 2;
    const running = share.applyImportedBundle();
    while (!(share.shareState.importing && share.shareState.importProgressCurrent >= 1)) await new Promise((r) => setTimeout(r, 5));
    const file = new File([args[0]], 'second.pellow', { type: 'application/json' });
    const drop = new Event('drop', { bubbles: true, cancelable: true });
    Object.defineProperty(drop, 'dataTransfer', { value: { files: [file], types: ['Files'] } });
    document.getElementById('share-wrap').dispatchEvent(drop);
    const toast = document.querySelector('.toast-item')?.textContent ?? '';
    await running;
    return { toast, fileName: share.shareState.importFileName, message: share.shareState.message };`, readFileSync(second, 'utf8'));
  assert.equal(outcome.toast, '正在导入备份包，请等待导入完成后再载入其他文件。');
  assert.equal(outcome.fileName, 'first.pellow');
  assert.equal(outcome.message, `导入完成，已处理 ${count}/${count} 项，成功导入 ${count} 项。\n投放 -> 新建分类（投放）：成功 ${count} 项`);
  const categoryId = await newestCategoryId();
  for (let i = 0; i < count; i += 1) {
    assert.equal(sha256(readFileSync(await savedFileOf(categoryId, `首${i}`))), sha256(firstFiles[`a${i}`]), `首${i}`);
  }
});

test('a 50 MB attachment imports whole', async () => {
  const big = randomBytes(50 * 1024 * 1024);
  const written = await writeBundle(app, folder, 'big', [soundEntry('big', '大文件', [localItem('长音频', 'big')])], { big });
  await loadBundle(app, written);
  const started = Date.now();
  assert.equal(await runImport(app), '导入完成，已处理 1/1 项，成功导入 1 项。\n大文件 -> 新建分类（大文件）：成功 1 项');
  const took = Date.now() - started;
  const filePath = await savedFileOf(await newestCategoryId(), '长音频');
  assert.equal(sha256(readFileSync(filePath)), sha256(big));
  test.diagnostic?.(`50 MB attachment imported in ${took} ms`);
});
