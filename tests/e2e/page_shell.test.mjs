import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, readdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { By } from 'selenium-webdriver';
import { startEnvironment, mainWindowId, windowGeometry, waitFor, delay, artifactsDir, takeScreenshot } from './lib/app.mjs';

let env;
before(async () => {
  env = await startEnvironment();
});
after(async () => env?.stop());

const click = async (app, css) => (await app.findElement(By.css(css))).click();
const windowGone = () => {
  try {
    return env.x11('xdotool', ['search', '--name', 'Pellow']).trim() === '';
  } catch {
    return true; // xdotool exits non-zero when nothing matches
  }
};

test('each theme in each layout is drawn (screenshots kept as artefacts)', async (t) => {
  const app = await env.launch();
  t.after(() => env.quit(app));
  const shots = path.join(artifactsDir, 'themes');
  mkdirSync(shots, { recursive: true });
  const themes = await app.executeScript(
    `return [...document.querySelectorAll('.theme-drop-item')].map((b) => b.getAttribute('data-theme'));`,
  );
  assert.ok(themes.length >= 4, `theme menu items: ${themes}`);
  const id = mainWindowId(env);
  const setLayout = async (wantMini) => {
    const isMini = await app.executeScript('return document.body.classList.contains("app-mini-mode")');
    if (isMini !== wantMini) await click(app, '#header-display-mode-btn');
    await waitFor(() => windowGeometry(env, id).width === (wantMini ? 428 : 944), 'the window size of the layout');
    assert.equal(await app.executeScript('return document.body.classList.contains("app-mini-mode")'), wantMini);
    await delay(200);
  };
  for (const theme of themes) {
    // The theme menu lives in the normal header; the mini layout keeps the theme.
    await setLayout(false);
    await click(app, '#theme-picker-btn');
    await click(app, `.theme-drop-item[data-theme="${theme}"]`);
    assert.equal(await app.executeScript('return document.documentElement.getAttribute("data-theme")'), theme);
    for (const layout of ['normal', 'mini']) {
      await setLayout(layout === 'mini');
      writeFileSync(path.join(shots, `${theme}-${layout}.png`), await takeScreenshot(env, app));
    }
  }
});

test('the close button asks first, then closes the application', async (t) => {
  const app = await env.launch();
  t.after(() => env.quit(app));
  await click(app, '#win-close');
  await waitFor(async () => (await app.findElements(By.css('#close-confirm-ok'))).length === 1, 'the confirmation');
  await click(app, '#close-confirm-cancel');
  await delay(200);
  assert.equal(windowGone(), false, 'cancel keeps the window');
  await click(app, '#win-close');
  await waitFor(async () => (await app.findElements(By.css('#close-confirm-ok'))).length === 1, 'the confirmation again');
  // The click ends the application, so the driver may not get its answer.
  await click(app, '#close-confirm-ok').catch(() => {});
  await waitFor(windowGone, 'the window to close');
});

test('a close from the window manager lets the page finish, then closes', async (t) => {
  const app = await env.launch();
  t.after(() => env.quit(app));
  // The page's work before closing leaves a file behind: proof that it ran first.
  await app.executeScript(`window.deskHost.window.onCloseRequested(async () => {
    await window.deskHost.invoke('save_media_asset', { request: { kind: 'other', filename: 'closing.txt', bytes: [1, 2, 3] } });
    await window.deskHost.window.close();
  });`);
  const id = mainWindowId(env);
  env.x11('xdotool', ['windowactivate', '--sync', id]);
  env.x11('xdotool', ['key', 'alt+F4']);
  await waitFor(windowGone, 'the window to close');
  const misc = path.join(env.configDir, 'media', 'misc');
  assert.ok(readdirSync(misc).some((name) => name.endsWith('-closing.txt')), 'the page finished before the window closed');
});
