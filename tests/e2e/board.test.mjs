// The sound board in the real application: the grid drawn from a stored
// library, clicks heard at a PulseAudio null sink, real pointer drags that
// swap cards and move one into another category, a real audio file imported
// through the file input, delete into the recycle bin and restore, all kept
// across restarts; names holding markup stay text.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { mkdirSync, copyFileSync, writeFileSync, readFileSync, existsSync, readdirSync } from 'node:fs';
import { startEnvironment, waitFor, delay } from './lib/app.mjs';
import { cancelChooser } from './lib/fileChooser.mjs';
import * as rig from '../../bench/playback-page/audioRig.mjs';

let pulse;
let env;
let app;
let fixtures;

const HOSTILE_CATEGORY = '<b>粗</b><img src=x onerror="window.__pwned=1">';
const HOSTILE_SOUND = '<img src=y onerror="window.__pwned=2">';
const TONES = { low: 500, mid: 700, high: 1100, imported: 900 };

function storedSlot(index, name, file, extra = {}) {
  return {
    index, name, src: file, audioUrl: '', originAudioUrl: '', mediaPath: file ? `sounds/1-${file}` : '', type: 'sound',
    part_shortcut: '', global_shortcut: '', range: false, fadeInStatus: false, fadeInTime: 300,
    mystyle_speed_use: false, mystyle_speed: '1.0', mystyle_vol_use: false, mystyle_vol: '100',
    sourceLabel: file ? '本地导入' : '未设置', sourceFileName: '', duration: file ? 1.5 : 0, rangeMax: file ? 1.5 : 0,
    demo: false, demoSeed: 1, bgColor: '', textColor: '', ...extra,
  };
}

function seedLibrary() {
  const media = path.join(env.configDir, 'media', 'sounds');
  mkdirSync(media, { recursive: true });
  for (const name of ['low', 'mid', 'high']) copyFileSync(fixtures[name], path.join(media, `1-${name}.wav`));
  const snapshot = {
    version: 1,
    state: { category: 'host', route: 'my-sounds', soundQuickEdit: true, operationConfirmEnabled: true },
    categories: [
      { id: 'host', name: '主持', icon: '金毛.png', visible: true, color: '', showIcon: true, order: 0 },
      { id: 'fx', name: HOSTILE_CATEGORY, icon: '柯基.png', visible: true, color: '#224466', showIcon: true, order: 1 },
      { id: 'diy', name: 'DIY', icon: '法斗.png', visible: true, color: '', showIcon: true, order: 2 },
    ],
    soundsByCategory: {
      host: [
        storedSlot(1, '低音', 'low.wav', { global_shortcut: 'Ctrl+Alt+F2', mystyle_vol_use: true, mystyle_vol: '120' }),
        storedSlot(2, HOSTILE_SOUND, 'mid.wav'),
        storedSlot(3, '高音', 'high.wav'),
        storedSlot(4, '', ''),
      ],
      fx: [storedSlot(10, '特效', 'mid.wav')],
      diy: [],
    },
  };
  writeFileSync(path.join(env.configDir, 'state.json'), JSON.stringify({ format: 'pellow-desk-store', version: 1, snapshot }));
}

// Runs `code` in the page with the live modules: store, board, state,
// routing. Answers its value.
async function inPage(code, ...args) {
  const answer = await app.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    const args = Array.prototype.slice.call(arguments, 0, -1);
    Promise.all([import('./js/store/index.js'), import('./js/board/index.js'), import('./js/shell/state.js'), import('./js/shell/routing.js')])
      .then(async ([store, board, shell, routing]) => {
        const { state } = shell;
        ${code}
      })
      .then((value) => done({ ok: true, value }), (error) => done({ ok: false, error: String((error && error.stack) || error) }));`, ...args);
  if (!answer.ok) throw new Error(answer.error);
  return answer.value;
}

async function launchReady() {
  app = await env.launch();
  await waitFor(() => inPage('return store.storeRuntime.ready;'), 'the store to load');
  // The page is drawn a few start-up steps after the store has loaded.
  await waitFor(() => app.executeScript('return document.querySelectorAll("#category-tabs .menu-tab").length > 0'), 'the board to be drawn');
}

const stateFile = () => path.join(env.configDir, 'state.json');
const storedSnapshot = () => JSON.parse(readFileSync(stateFile(), 'utf8')).snapshot;
const storedNames = (categoryId) => (storedSnapshot().soundsByCategory[categoryId] || []).map((slot) => slot.name);

const card = (index) => app.findElement({ css: `#sounds-grid .sound[data-sound-index="${index}"]` });
const tab = (id) => app.findElement({ css: `#category-tabs [data-category="${id}"]` });
const gridTitles = (count) => app.executeScript(
  'return [...document.querySelectorAll("#sounds-grid .sound .title")].slice(0, arguments[0]).map((node) => node.textContent)', count,
);

// Clicks the card and records the sink from the moment the player reports
// the sound as playing; answers the loudest amplitude of the frequency in
// 50 ms windows.
async function clickAndHear(index, name, frequency, seconds = 1.2) {
  const recorder = rig.startRecording(pulse);
  await recorder.started;
  await card(index).click();
  await waitFor(async () => (await app.executeScript('return document.querySelector("#playing-tag").textContent')) === name, `${name} to play`);
  await delay(seconds * 1000);
  const recording = await recorder.stop();
  await inPage('(await import("./js/playback/soundEngine.js")).stopCurrentSound();');
  return Math.max(0, ...rig.analyse(recording, { windowMs: 50, frequencies: [frequency] }).map((w) => w.tones[frequency]));
}

// A real pointer: press on one element, travel in steps, release on another.
async function pointerDrag(from, to) {
  await app.actions({ async: true })
    .move({ origin: from })
    .press()
    .move({ origin: from, x: 8, y: 0, duration: 50 })
    .move({ origin: to, x: -6, y: 0, duration: 100 })
    .move({ origin: to, duration: 50 })
    .release()
    .perform();
}

before(async () => {
  pulse = await rig.startPulse();
  env = await startEnvironment({ env: pulse.env });
  const dir = rig.makeTempDir('pellow-board-fixtures-');
  fixtures = {};
  for (const [name, frequency] of Object.entries(TONES)) {
    fixtures[name] = rig.makeTone(path.join(dir, `${name}.wav`), { frequency, seconds: 1.5, amplitude: 0.3 });
  }
  seedLibrary();
  await launchReady();
});

after(async () => {
  await env?.stop();
  await pulse?.stop();
});

test('the grid is drawn from the stored library; names holding markup show as text', async () => {
  const tabs = await app.executeScript('return [...document.querySelectorAll("#category-tabs .menu-tab")].map((tab) => [tab.dataset.category, tab.textContent, tab.style.backgroundColor])');
  assert.deepEqual(tabs, [['host', '主持', ''], ['fx', HOSTILE_CATEGORY, 'rgb(34, 68, 102)'], ['diy', 'DIY', '']]);
  assert.deepEqual(await gridTitles(5), ['低音', HOSTILE_SOUND, '高音', '未设置', '未设置']);
  assert.equal(await app.executeScript('return document.querySelectorAll("#sounds-grid .sound").length'), 40);
  const firstCard = await app.executeScript('const card = document.querySelector("#sounds-grid .sound"); return [card.querySelector(".kj").textContent, card.querySelector(".attr-volume").textContent]');
  assert.deepEqual(firstCard, ['Ctrl+Alt+F2', '音 120%']);
  const injected = await app.executeScript('return [window.__pwned === undefined, document.querySelectorAll("img[src=x], img[src=y], b").length]');
  assert.deepEqual(injected, [true, 0]);
});

test('a click on a card plays its sound', async () => {
  const level = await clickAndHear(3, '高音', TONES.high);
  assert.ok(level > 0.1, `the 1100 Hz tone was heard at ${level.toFixed(3)}`);
});

test('a real pointer drag swaps two cards, in the grid and in the state file', async () => {
  await pointerDrag(card(1), card(3));
  assert.deepEqual(await gridTitles(3), ['高音', HOSTILE_SOUND, '低音']);
  const log = await app.executeScript('return document.querySelector("#menu-state").title');
  assert.match(log, /开始拖拽/);
  assert.match(log, /重排成功 \| 分类:host \| 拖拽:低音\(#1\) \| 目标:高音\(#3\) \| 原因:swap from=0 to=2/);
  await waitFor(() => existsSync(stateFile()) && storedNames('host')[0] === '高音', 'the swap to be saved');
  assert.deepEqual(storedNames('host').slice(0, 3), ['高音', HOSTILE_SOUND, '低音']);
});

test('dropping a card on another category\'s tab moves it there and shows that category', async () => {
  await pointerDrag(card(2), tab('diy'));
  assert.equal(await app.executeScript('return document.querySelector("#category-tabs .menu-tab.curr").dataset.category'), 'diy');
  assert.deepEqual(await gridTitles(1), [HOSTILE_SOUND]);
  await waitFor(() => storedNames('diy')[0] === HOSTILE_SOUND, 'the move to be saved');
  assert.equal(storedNames('host').length, 40);
  assert.deepEqual(storedNames('host').slice(0, 2), ['高音', '低音']);
  await tab('host').click();
});

test('a real audio file imported through the file input fills the slot and plays', async () => {
  await app.executeScript('window.__errors = []; const e = console.error; console.error = (...a) => { window.__errors.push(a.map((x) => (x && x.stack) || String(x)).join(" ")); e(...a); };');
  const target = card(4);
  await app.actions({ async: true }).move({ origin: target }).perform();
  await target.findElement({ css: '[data-action="import"]' }).click();
  // The application's chooser is closed; the page's file input takes the file.
  await cancelChooser(env, '选择音效文件');
  await app.findElement({ id: 'sound-file-input' }).sendKeys(fixtures.imported);
  await waitFor(async () => (await gridTitles(3))[2] === 'imported', 'the imported file to fill the slot');
  const slot = await inPage('const slot = store.getSoundByIndex(4); return { src: slot.src, label: slot.sourceLabel, mediaPath: slot.mediaPath, filePath: slot.filePath };');
  assert.equal(slot.src, 'imported.wav');
  assert.equal(slot.label, '本地导入');
  assert.match(slot.mediaPath, /^sounds\/\d+-imported\.wav$/, JSON.stringify(await app.executeScript('return window.__errors')));
  assert.ok(existsSync(slot.filePath));
  assert.deepEqual(readFileSync(slot.filePath), readFileSync(fixtures.imported));
  const level = await clickAndHear(4, 'imported', TONES.imported);
  assert.ok(level > 0.1, `the imported 900 Hz tone was heard at ${level.toFixed(3)}`);
});

test('delete into the recycle bin, restore from it, and everything survives a restart', async () => {
  // The card's edit button opens the same menu as a right click. (The
  // driver's right click is followed by a left click, which would close it.)
  const target = card(4);
  await app.actions({ async: true }).move({ origin: target }).perform();
  await target.findElement({ css: '[data-action="edit"]' }).click();
  await app.findElement({ css: '#sound-context-menu [data-sound-menu-action="delete"]' }).click();
  await app.findElement({ id: 'editor-confirm-ok' }).click();
  assert.deepEqual(await gridTitles(3), ['高音', '低音', '未设置']);
  const bin = await inPage('return store.recycleState.items.map((entry) => [entry.kind, entry.categoryId, entry.soundIndex, entry.payload.name]);');
  assert.deepEqual(bin, [['sound', 'host', 4, 'imported']]);

  // The user centre hosts the bin's section; drawn here the way it draws it.
  await inPage('routing.setRoute("user-center"); document.querySelector("#user-wrap").innerHTML = (await import("./js/board/recycleView.js")).renderRecycleBinSection();');
  const row = await app.findElement({ css: '#user-wrap .recycle-row' });
  assert.equal(await row.findElement({ css: '.recycle-row-name' }).getAttribute('textContent'), 'imported');
  await row.findElement({ css: '[data-settings-action="restore-recycle"]' }).click();
  await inPage('routing.setRoute("my-sounds");');
  assert.deepEqual(await gridTitles(3), ['高音', '低音', 'imported']);
  assert.equal(await inPage('return store.recycleState.items.length;'), 0);
  await waitFor(() => storedNames('host')[2] === 'imported' && storedSnapshot().recycle.items.length === 0, 'the restore to be saved');

  await env.quit(app);
  await launchReady();
  assert.deepEqual(await gridTitles(3), ['高音', '低音', 'imported']);
  const tabs = await app.executeScript('return [...document.querySelectorAll("#category-tabs .menu-tab")].map((tab) => tab.textContent)');
  assert.deepEqual(tabs, ['主持', HOSTILE_CATEGORY, 'DIY']);
  await tab('diy').click();
  assert.deepEqual(await gridTitles(1), [HOSTILE_SOUND]);
  assert.equal(await app.executeScript('return window.__pwned === undefined'), true);
  await tab('host').click();
  const level = await clickAndHear(4, 'imported', TONES.imported);
  assert.ok(level > 0.1, `after the restart the restored import plays (${level.toFixed(3)})`);
  const mediaFiles = readdirSync(path.join(env.configDir, 'media', 'sounds'));
  assert.ok(mediaFiles.some((name) => /^\d+-imported\.wav$/.test(name)), mediaFiles.join());
});

test('the category manager adds a category with a typed name, deletes one into the bin, and the result survives a restart', async () => {
  const tabTexts = () => app.executeScript('return [...document.querySelectorAll("#category-tabs .menu-tab")].map((tab) => tab.textContent)');
  await app.findElement({ id: 'menu-add-empty' }).click();
  await app.findElement({ id: 'add-new-category' }).click();
  const name = await app.findElement({ css: '#category-manage-body tbody tr:last-child .category-name-input' });
  await name.clear();
  await name.sendKeys('<i>新</i>0123456789');
  assert.equal(await name.getAttribute('value'), '<i>新</i>01', 'the field takes 10 characters');
  await app.findElement({ css: '#category-manage-body tr[data-category-id="fx"] [data-category-action="delete"]' }).click();
  const question = await app.findElement({ css: '#custom-confirm-modal .close-confirm-message' }).getAttribute('textContent');
  assert.match(question, /该分类共有 1 个音效。/);
  await app.findElement({ id: 'custom-confirm-ok' }).click();
  await app.findElement({ id: 'save-category-manage' }).click();
  assert.deepEqual(await tabTexts(), ['主持', 'DIY', '<i>新</i>01']);
  assert.equal(await app.executeScript('return document.querySelectorAll("#category-tabs i").length'), 0);
  assert.deepEqual(await inPage('return store.recycleState.items.map((entry) => [entry.categoryId, entry.payload.name]);'), [['fx', '特效']]);
  const added = await inPage('const category = store.categories[2]; return { id: category.id, slots: store.getCategoryList(category.id).length };');
  assert.match(added.id, /^cat-\d+$/);
  assert.equal(added.slots, 40);
  await waitFor(() => storedSnapshot().categories.map((category) => category.id).join() === 'host,diy,' + added.id, 'the categories to be saved');

  await env.quit(app);
  await launchReady();
  assert.deepEqual(await tabTexts(), ['主持', 'DIY', '<i>新</i>01']);
  assert.deepEqual(await inPage('const category = store.categories[2]; return { id: category.id, slots: store.getCategoryList(category.id).length };'), added);
  assert.equal(await inPage('return store.recycleState.items.length;'), 1);
});
