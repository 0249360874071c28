// Start-up of a stored mini window that is not pinned.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { installPageDom, importUi } from '../helpers/pageDom.mjs';
import { createFakeDeskHost } from '../helpers/fakeDeskHost.mjs';

let layoutWhenShown = null;
const host = createFakeDeskHost({
  answers: {
    set_window_display_mode: () => {
      layoutWhenShown = {
        wrapperMini: document.getElementById('app-wrapper').classList.contains('app-mini-mode'),
        bodyMini: document.body.classList.contains('app-mini-mode'),
        activePage: document.querySelector('.page-shell.active').id,
        displayButton: document.getElementById('header-display-mode-btn').textContent,
      };
    },
  },
});
installPageDom({ deskHost: host });
// The real page with a stand-in for the store's start-up step.
const { startPage, startupSteps } = await importUi('page.js');
const { state } = await importUi('shell/state.js');
await startPage({
  ...startupSteps,
  hydrateAppStore: async () => {
    Object.assign(state, { miniMode: true, route: 'my-sounds', miniModeRestoreRoute: 'bg-music', theme: 'theme5' });
  },
});

test('a stored mini window is mini on its first visible frame and is resized', () => {
  assert.deepEqual(layoutWhenShown, { wrapperMini: true, bodyMini: true, activePage: 'page-my-sounds', displayButton: '标准模式' });
  assert.deepEqual(host.log.filter((entry) => entry.command === 'set_window_display_mode').map((entry) => entry.args), [{ mini: true }]);
  assert.equal(document.documentElement.getAttribute('data-theme'), 'theme5');
});

test('an unpinned window gets no always-on-top call at start', () => {
  assert.equal(host.log.some((entry) => entry.command === 'set_always_on_top'), false);
});
