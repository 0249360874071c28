// The real page in jsdom with the editor drawer, and small helpers to drive it.
import { installPageDom, importUi, click, settle } from '../helpers/pageDom.mjs';
import { createFakeDeskHost } from '../helpers/fakeDeskHost.mjs';

export async function loadEditorPage() {
  installPageDom({ deskHost: createFakeDeskHost() });
  const { pageReady } = await importUi('main.js');
  await pageReady;
  const modules = {
    hooks: await importUi('shell/pageHooks.js'),
    state: (await importUi('shell/state.js')).state,
    store: await importUi('store/index.js'),
    bgm: await importUi('bgm/index.js'),
    playback: await importUi('playback/playbackState.js'),
    editor: await importUi('editor/index.js'),
  };
  return modules;
}

export const $ = (id) => document.getElementById(id);

export function setField(id, value, type = 'change') {
  const element = $(id);
  element.value = String(value);
  element.dispatchEvent(new window.Event(type, { bubbles: true }));
}

export function setChecked(id, on) {
  const element = $(id);
  element.checked = on;
  element.dispatchEvent(new window.Event('change', { bubbles: true }));
}

export function press(id) {
  click($(id));
}

export function pressData(attribute, value) {
  click(document.querySelector(`[${attribute}="${value}"]`));
}

export function keyDown(init) {
  const event = new window.KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init });
  document.body.dispatchEvent(event);
  return event;
}

// Answers the confirmation dialog the page drew, if any.
export function answerDialog(confirm) {
  const button = document.getElementById(confirm ? 'editor-confirm-ok' : 'editor-confirm-cancel');
  if (button) click(button);
  return Boolean(button);
}

export { settle };
