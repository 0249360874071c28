// What the editor's end-to-end files share: a stored library seeded with
// media files, opening the drawer from a card's menu and retyping a field
// with real keys.
import path from 'node:path';
import { mkdirSync, writeFileSync } from 'node:fs';
import { Key } from 'selenium-webdriver';
import { waitFor } from './app.mjs';

export function storedSlot(index, name, file) {
  return {
    index, name, src: file, audioUrl: '', originAudioUrl: '', mediaPath: file ? `sounds/1-${file}` : '', type: 'sound',
    part_shortcut: '', global_shortcut: '', range: false, fadeInStatus: false, fadeInTime: 300,
    mystyle_speed_use: false, mystyle_speed: '1.0', mystyle_vol_use: false, mystyle_vol: '100',
    sourceLabel: file ? '本地导入' : '未设置', sourceFileName: '', duration: 0, rangeMax: 0,
    bgColor: '', textColor: '',
  };
}

// The media folder of the store, where a seeded slot's file must be made
// (as "1-" and its file name).
export function mediaSoundsFolder(env) {
  const folder = path.join(env.configDir, 'media', 'sounds');
  mkdirSync(folder, { recursive: true });
  return folder;
}

export function seedHostSlots(env, slots) {
  const snapshot = {
    version: 1,
    state: { category: 'host', route: 'my-sounds', operationConfirmEnabled: true },
    categories: [{ id: 'host', name: '主持', icon: '金毛.png', visible: true, color: '', showIcon: true, order: 0 }],
    soundsByCategory: { host: slots },
  };
  writeFileSync(path.join(env.configDir, 'state.json'), JSON.stringify({ format: 'pellow-desk-store', version: 1, snapshot }));
}

export const drawerOpen = (app) => app.executeScript('return !document.getElementById("editor-drawer").classList.contains("hidden")');

export async function openEditorFromCard(app, index) {
  // The card's edit button opens the same menu as a right click (the
  // driver's right click is followed by a left click, which would close it).
  const card = await app.findElement({ css: `#sounds-grid .sound[data-sound-index="${index}"]` });
  await app.actions({ async: true }).move({ x: 1, y: 1 }).move({ origin: card, duration: 50 }).perform();
  await card.findElement({ css: '[data-action="edit"]' }).click();
  const item = await app.findElement({ css: '#sound-context-menu [data-sound-menu-action="edit"]' });
  await item.click();
  await waitFor(() => drawerOpen(app), 'the editor to open');
}

export async function openEditorTab(app, tab) {
  await (await app.findElement({ css: `#editor-tabs [data-editor-tab="${tab}"]` })).click();
}

// Selects the field's text and types over it.
export async function retype(app, id, ...keys) {
  const field = await app.findElement({ css: `#${id}` });
  await field.click();
  await app.executeScript('document.getElementById(arguments[0]).select()', id);
  await field.sendKeys(Key.BACK_SPACE, ...keys);
}
