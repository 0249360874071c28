// The editor drawer in the real application: opened from a card's menu, the
// name and cut range typed with real keys on a real audio file, saved with
// Ctrl+S, and found again after a restart.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { readFileSync, existsSync } from 'node:fs';
import { Key } from 'selenium-webdriver';
import { startEnvironment, waitFor } from './lib/app.mjs';
import * as rig from '../../bench/playback-page/audioRig.mjs';
import {
  storedSlot, mediaSoundsFolder, seedHostSlots, drawerOpen as isDrawerOpen, openEditorFromCard, openEditorTab, retype as retypeField,
} from './lib/editorDrawer.mjs';

let env;
let app;

function seedLibrary() {
  const media = mediaSoundsFolder(env);
  rig.makeTone(path.join(media, '1-tone.wav'), { frequency: 600, seconds: 2.5, amplitude: 0.2 });
  rig.makeTone(path.join(media, '1-long.wav'), { frequency: 400, seconds: 30, amplitude: 0.2, rate: 8000 });
  seedHostSlots(env, [storedSlot(1, '音调', 'tone.wav'), storedSlot(2, '', ''), storedSlot(3, '长音', 'long.wav')]);
}

const stored = () => JSON.parse(readFileSync(path.join(env.configDir, 'state.json'), 'utf8')).snapshot;
const byId = (id) => app.findElement({ css: `#${id}` });
const value = (id) => app.executeScript('return document.getElementById(arguments[0]).value', id);
const text = (id) => app.executeScript('return document.getElementById(arguments[0]).textContent', id);
const drawerOpen = () => isDrawerOpen(app);

async function launchReady() {
  app = await env.launch();
  await waitFor(() => app.executeScript('return document.querySelectorAll("#sounds-grid .sound").length > 0'), 'the board to be drawn');
}

const openFromContextMenu = (index) => openEditorFromCard(app, index);
const retype = (id, ...keys) => retypeField(app, id, ...keys);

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
  // Leaving the start field for the end field commits it; Tab commits the end.
  await retype('edit-cut-start', '1');
  await retype('edit-cut-end', '2', Key.TAB);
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

test('cut times typed with real keys read as typed and are applied at once', async () => {
  await openFromContextMenu(3);
  await openEditorTab(app, 'cut');
  await waitFor(async () => (await text('cut-summary')).startsWith('总时长 30.0s'), 'the file length to be measured');
  const cases = [
    ['12', '12.0', '总时长 30.0s，当前剪辑 12.0s'],
    ['2.5', '2.5', '总时长 30.0s，当前剪辑 2.5s'],
  ];
  for (const [typed, committed, summary] of cases) {
    await retype('edit-cut-end', typed);
    assert.equal(await value('edit-cut-end'), typed, `${typed} while the field has the focus`);
    assert.equal(await text('cut-summary'), summary);
    await (await byId('edit-cut-end')).sendKeys(Key.TAB);
    assert.equal(await value('edit-cut-end'), committed, `${typed} after leaving the field`);
  }
  await (await app.findElement({ css: '[data-cut-time-format="clock"]' })).click();
  await retype('edit-cut-end', '0:08');
  assert.equal(await value('edit-cut-end'), '0:08');
  assert.equal(await text('cut-summary'), '总时长 00:00:30.0，当前剪辑 00:00:08.0');
  await (await byId('edit-cut-end')).sendKeys(Key.ENTER);
  assert.equal(await value('edit-cut-end'), '00:00:08.0');
  await (await app.findElement({ css: '[data-cut-time-format="seconds"]' })).click();
  await (await byId('editor-close')).click();
});

test('Escape closes the drawer without storing the edits', async () => {
  await openFromContextMenu(1);
  await retype('edit-name', 'discard');
  await (await byId('edit-name')).sendKeys(Key.ESCAPE);
  await waitFor(async () => !(await drawerOpen()), 'Escape to close the editor');
  const title = await app.executeScript('return document.querySelector(\'#sounds-grid .sound[data-sound-index="1"] .title\').textContent');
  assert.equal(title, 'Tone renam');
});
