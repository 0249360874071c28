// What the user sees first comes from the stored library, and names from the
// library are shown as text, in real WebKit with the real store.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { startEnvironment, mainWindowId, windowGeometry, waitFor } from './lib/app.mjs';

let env;
before(async () => {
  env = await startEnvironment();
});
after(async () => env?.stop());

const MARKUP_CATEGORY = '<i>"\'&</i>';
const MARKUP_SOUND = '<img src="x" onerror="window.__injected=1">"\'';

function writeStateFile(state, extra = {}) {
  mkdirSync(env.configDir, { recursive: true });
  const snapshot = { version: 1, state, ...extra };
  writeFileSync(path.join(env.configDir, 'state.json'), JSON.stringify({ format: 'pellow-desk-store', version: 1, snapshot }));
}

// Polls from the moment the page exists; each probe runs atomically on the
// page's thread, so the first probe that finds the shell visible sees exactly
// what that frame shows.
async function firstVisibleState(app) {
  let seen = null;
  await waitFor(async () => {
    seen = await app.executeScript(`
      const wrapper = document.getElementById('app-wrapper');
      if (!wrapper || wrapper.classList.contains('hidden')) return null;
      return {
        theme: document.documentElement.getAttribute('data-theme'),
        activePage: document.querySelector('.page-shell.active')?.id ?? null,
        mini: document.body.classList.contains('app-mini-mode'),
      };`);
    return seen !== null;
  }, 'the shell to be shown', 20000);
  return seen;
}

const firstFrameCases = [
  {
    name: 'theme and route of the normal layout',
    state: { theme: 'theme4', route: 'cloud-sounds', miniMode: false },
    expected: { theme: 'theme4', activePage: 'page-cloud', mini: false },
    width: 944,
  },
  {
    name: 'theme and the mini layout, which shows the sounds page',
    state: { theme: 'theme2', route: 'my-sounds', miniMode: true, miniModeRestoreRoute: 'cloud-sounds' },
    expected: { theme: 'theme2', activePage: 'page-my-sounds', mini: true },
    width: 428,
  },
];

for (const scenario of firstFrameCases) {
  test(`the stored ${scenario.name} are in place on the first visible frame`, async (t) => {
    writeStateFile(scenario.state);
    const app = await env.launch({ waitForShell: false });
    t.after(() => env.quit(app));
    assert.deepEqual(await firstVisibleState(app), scenario.expected);
    const id = mainWindowId(env);
    await waitFor(() => windowGeometry(env, id).width === scenario.width, `the window width ${scenario.width}`);
  });
}

test('names holding markup and quotes show as text and create no element', async (t) => {
  const category = { id: 'markup', name: MARKUP_CATEGORY, icon: '', visible: true, color: '', showIcon: true, order: 0 };
  writeStateFile(
    { theme: 'theme1', route: 'my-sounds', category: 'markup', miniMode: false },
    {
      categories: [category],
      soundsByCategory: { markup: [{ index: 1, name: MARKUP_SOUND, type: 'sound', src: '', audioUrl: '', mediaPath: '' }] },
    },
  );
  const app = await env.launch();
  t.after(() => env.quit(app));
  await firstVisibleState(app);
  // The category bar and the grid show both names from the library.
  const shown = await app.executeScript(`
    const text = document.body.innerText;
    return {
      categoryShown: text.includes(arguments[0]),
      soundShown: text.includes(arguments[1]),
      injectedImages: document.querySelectorAll('img[src="x"]').length,
      injectedItalics: [...document.querySelectorAll('i')].filter((el) => el.textContent.includes('"')).length,
      scriptRan: window.__injected === 1,
    };`, MARKUP_CATEGORY, MARKUP_SOUND);
  assert.deepEqual(shown, { categoryShown: true, soundShown: true, injectedImages: 0, injectedItalics: 0, scriptRan: false });
});
