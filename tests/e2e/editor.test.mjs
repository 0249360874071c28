// The editor drawer in the real application: opened from a card's menu, the
// name and cut range typed with real keys on a real audio file, saved with
// Ctrl+S, and found again after a restart.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { mkdirSync, writeFileSync, readFileSync, existsSync } from 'node:fs';
import { Key } from 'selenium-webdriver';
import { startEnvironment, waitFor } from './lib/app.mjs';
import * as rig from '../../bench/playback-page/audioRig.mjs';

let env;
let app;

function storedSlot(index, name, file) {
  return {
    index, name, src: file, audioUrl: '', originAudioUrl: '', mediaPath: file ? `sounds/1-${file}` : '', type: 'sound',
    part_shortcut: '', global_shortcut: '', range: false, fadeInStatus: false, fadeInTime: 300,
    mystyle_speed_use: false, mystyle_speed: '1.0', mystyle_vol_use: false, mystyle_vol: '100',
    sourceLabel: file ? '本地导入' : '未设置', sourceFileName: '', duration: 0, rangeMax: 0,
    bgColor: '', textColor: '',
  };
}

function seedLibrary() {
  const media = path.join(env.configDir, 'media', 'sounds');
  mkdirSync(media, { recursive: true });
  rig.makeTone(path.join(media, '1-tone.wav'), { frequency: 600, seconds: 2.5, amplitude: 0.2 });
  const snapshot = {
    version: 1,
    state: { category: 'host', route: 'my-sounds', operationConfirmEnabled: true },
    categories: [{ id: 'host', name: '主持', icon: '金毛.png', visible: true, color: '', showIcon: true, order: 0 }],
    soundsByCategory: { host: [storedSlot(1, '音调', 'tone.wav'), storedSlot(2, '', '')] },
  };
  writeFileSync(path.join(env.configDir, 'state.json'), JSON.stringify({ format: 'pellow-desk-store', version: 1, snapshot }));
}

const stored = () => JSON.parse(readFileSync(path.join(env.configDir, 'state.json'), 'utf8')).snapshot;
const byId = (id) => app.findElement({ css: `#${id}` });
const value = (id) => app.executeScript('return document.getElementById(arguments[0]).value', id);
const text = (id) => app.executeScript('return document.getElementById(arguments[0]).textContent', id);
const drawerOpen = () => app.executeScript('return !document.getElementById("editor-drawer").classList.contains("hidden")');

async function launchReady() {
  app = await env.launch();
  await waitFor(() => app.executeScript('return document.querySelectorAll("#sounds-grid .sound").length > 0'), 'the board to be drawn');
}

async function openFromContextMenu(index) {
  // The card's edit button opens the same menu as a right click (the
  // driver's right click is followed by a left click, which would close it).
  const card = await app.findElement({ css: `#sounds-grid .sound[data-sound-index="${index}"]` });
  await app.actions({ async: true }).move({ x: 1, y: 1 }).move({ origin: card, duration: 50 }).perform();
  await card.findElement({ css: '[data-action="edit"]' }).click();
  const item = await app.findElement({ css: '#sound-context-menu [data-sound-menu-action="edit"]' });
  await item.click();
  await waitFor(drawerOpen, 'the editor to open');
}

async function retype(id, keys) {
  const field = await byId(id);
  await field.click();
  await app.executeScript('document.getElementById(arguments[0]).select()', id);
  await field.sendKeys(Key.BACK_SPACE, keys);
}

before(async () => {
  env = await startEnvironment();
  seedLibrary();
  await launchReady();
});

after(async () => {
  await env?.stop();
});

test('a name and a cut typed in the drawer are saved with Ctrl+S and survive a restart', async () => {
  await openFromContextMenu(1);
  assert.equal(await value('edit-name'), '音调');
  await retype('edit-name', 'Tone renamed, too long');
  assert.equal(await value('edit-name'), 'Tone renam');
  assert.equal(await text('edit-name-counter'), '10/10');

  await (await app.findElement({ css: '#editor-tabs [data-editor-tab="cut"]' })).click();
  await waitFor(async () => (await text('cut-summary')).startsWith('总时长 2.5s'), 'the file length to be measured');
  // Typing applies at once, so the 1 reads 1.0 straight away.
  await retype('edit-cut-start', '1');
  await retype('edit-cut-end', '2');
  assert.deepEqual([await value('edit-cut-start'), await value('edit-cut-end')], ['1.0', '2.0']);
  assert.equal(await app.executeScript('return document.getElementById("edit-has-cut").checked'), true);
  assert.equal(await text('cut-summary'), '总时长 2.5s，当前剪辑 1.0s');

  await app.actions({ async: true }).keyDown(Key.CONTROL).sendKeys('s').keyUp(Key.CONTROL).perform();
  await waitFor(async () => !(await drawerOpen()), 'the editor to close after saving');
  await waitFor(() => existsSync(path.join(env.configDir, 'state.json')) && stored().soundsByCategory.host[0].name === 'Tone renam', 'the save to reach the disk');
  const slot = stored().soundsByCategory.host[0];
  assert.deepEqual([slot.range, slot.duration], [[1, 2], 2.5]);

  await env.quit(app);
  await launchReady();
  await openFromContextMenu(1);
  await (await app.findElement({ css: '#editor-tabs [data-editor-tab="cut"]' })).click();
  assert.deepEqual([await value('edit-cut-start'), await value('edit-cut-end')], ['1.0', '2.0']);
  await (await byId('editor-close')).click();
  assert.equal(await drawerOpen(), false);
});

test('Escape closes the drawer without storing the edits', async () => {
  await openFromContextMenu(1);
  await retype('edit-name', 'discard');
  await (await byId('edit-name')).sendKeys(Key.ESCAPE);
  await waitFor(async () => !(await drawerOpen()), 'Escape to close the editor');
  const title = await app.executeScript('return document.querySelector(\'#sounds-grid .sound[data-sound-index="1"] .title\').textContent');
  assert.equal(title, 'Tone renam');
});
