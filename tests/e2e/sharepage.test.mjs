// The backup page in the real application: a category with a sound from the
// media folder is exported through the page's flow and the native writer,
// and the written bundle is imported again through the file input into a
// new category, its audio restored as a new media file.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync, readFileSync, readdirSync, existsSync } from 'node:fs';
import { randomBytes } from 'node:crypto';
import path from 'node:path';
import { startEnvironment, waitFor } from './lib/app.mjs';
import { inPage } from './share_import_rig.mjs';

let env;
let app;

const text = (selector) => app.executeScript(`return document.querySelector(${JSON.stringify(selector)})?.textContent ?? ''`);
const clickAction = (action) => app.findElement({ css: `#share-wrap [data-share-action="${action}"]` }).click();

before(async () => {
  env = await startEnvironment();
  app = await env.launch();
  await waitFor(() => inPage(app, 'return store.storeRuntime.ready;'), 'the store to load');
  await waitFor(async () => (await app.findElements({ css: '[data-route="sounds-share"]' })).length > 0, 'the sidebar');
});
after(async () => env?.stop());

test('a category exported to a bundle comes back as a new category with its audio', async () => {
  const clip = randomBytes(40000);
  const mediaRoot = await inPage(app, 'return store.storeRuntime.mediaRoot;');
  mkdirSync(path.join(mediaRoot, 'sounds'), { recursive: true });
  writeFileSync(path.join(mediaRoot, 'sounds', '1-clip.mp3'), clip);
  const out = path.join(env.home, '备份 out');
  mkdirSync(out);
  await inPage(app, `
    store.resetSoundCategoryForImport('hm');
    store.insertSoundPayloadIntoCategory('hm', { name: '<b>掌声</b>', src: '1-clip.mp3', mediaPath: 'sounds/1-clip.mp3', sourceLabel: '本地导入' });
    for (const id of Object.keys(share.shareState.exportSelections)) share.shareState.exportSelections[id] = id === 'hm';
    share.shareState.exportDirectory = args[0];`, out);

  await app.findElement({ css: '[data-route="sounds-share"]' }).click();
  await app.findElement({ css: '#share-wrap [data-share-mode="export"]' }).click();
  await clickAction('next-step');
  await clickAction('next-step');
  await clickAction('confirm-export');
  await waitFor(async () => (await text('#share-wrap .share-banner')).startsWith('导出完成：'), 'the export to finish');
  const [fileName] = readdirSync(out);
  assert.match(fileName, /^pellow_music_backup_\d{8}_\d{6}_\d{3}\.pellow$/);
  assert.equal(await text('#share-wrap .share-banner'), `导出完成：${out}/${fileName}`);
  const bundle = JSON.parse(readFileSync(path.join(out, fileName), 'utf8'));
  assert.equal(bundle.format, 'pellow-bundle-v2');
  assert.equal(Buffer.from(bundle.attachments[0].data, 'base64').compare(clip), 0);

  await clickAction('back-home');
  await app.findElement({ css: '#share-wrap [data-share-mode="import"]' }).click();
  await app.executeScript('document.getElementById("share-package-input").classList.remove("hidden")');
  await app.findElement({ id: 'share-package-input' }).sendKeys(path.join(out, fileName));
  await app.executeScript('document.getElementById("share-package-input").classList.add("hidden")');
  await waitFor(async () => (await text('#share-wrap .share-message')).startsWith('已载入'), 'the bundle to load');
  assert.equal(await text('#share-wrap .share-message'), `已载入 ${fileName}，共 1 个分组。`);
  await clickAction('next-step');
  // The group maps to its own category by default; send it to a new one.
  await app.executeScript(`
    const select = document.querySelector('#share-wrap [data-share-import-target="hm"]');
    select.value = select.options[0].value;
    select.dispatchEvent(new Event('change', { bubbles: true }));`);
  await clickAction('next-step');
  await clickAction('confirm-import');
  await waitFor(() => inPage(app, 'return share.shareState.importCompleted;'), 'the import to finish');
  assert.equal(await text('#share-wrap .share-message'), '导入完成，已处理 1/1 项，成功导入 1 项。\n喊麦 -> 新建分类（喊麦 2）：成功 1 项');

  const imported = await inPage(app, `
    const category = store.categories.at(-1);
    const [slot] = store.getCategoryList(category.id);
    return { name: category.name, slot: slot.name, mediaPath: slot.mediaPath, filePath: slot.filePath };`);
  assert.equal(imported.name, '喊麦 2');
  assert.equal(imported.slot, '<b>掌声</b>');
  assert.notEqual(imported.mediaPath, 'sounds/1-clip.mp3');
  assert.ok(existsSync(imported.filePath), imported.filePath);
  assert.equal(readFileSync(imported.filePath).compare(clip), 0);
});
