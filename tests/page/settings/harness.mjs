// Loads every page subsystem into the page skeleton with a fake page
// interface, so the settings page is drawn by the real section renderers.
import { installPageDom, importUi } from '../helpers/pageDom.mjs';
import { createFakeDeskHost } from '../helpers/fakeDeskHost.mjs';

export async function loadSettingsPage({ answers = {}, failures = {} } = {}) {
  const host = createFakeDeskHost({ answers, failures });
  installPageDom({ deskHost: host });
  await importUi('subsystems.js');
  await importUi('settings/index.js');
  await importUi('update/index.js');
  const { collectDomElements } = await importUi('shell/dom.js');
  collectDomElements();
  const { bindSidebarEvents } = await importUi('shell/bodyClicks.js');
  bindSidebarEvents();
  const { state, settingsState, userCenterState } = await importUi('shell/state.js');
  const { pageHooks, replacePageHooksForTest } = await importUi('shell/pageHooks.js');
  const saves = { count: 0 };
  replacePageHooksForTest({ scheduleAppStoreSave: () => { saves.count += 1; } });
  return { host, state, settingsState, userCenterState, pageHooks, replacePageHooksForTest, saves };
}

export function openSettings(page, section) {
  page.state.route = 'settings';
  page.settingsState.activeName = section;
  page.pageHooks.renderSettingsPage();
}

export const panel = () => globalThis.document.getElementById('settings-panel');
export const menu = () => globalThis.document.getElementById('settings-menu');

export function changeField(input, value) {
  input.value = value;
  input.dispatchEvent(new input.ownerDocument.defaultView.Event('change', { bubbles: true }));
}
