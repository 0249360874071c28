// What the user sees, measured in the real engine: computed styles, layout
// and pixels of the surfaces a streamer shows on air, with screenshots kept
// under test-artifacts/surface, and no engine menu on a right-click.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { startEnvironment, mainWindowId, windowGeometry, waitFor, delay, artifactsDir, appBinary, takeScreenshot } from './lib/app.mjs';

let env;
const shots = path.join(artifactsDir, 'surface');
before(async () => {
  env = await startEnvironment();
  mkdirSync(shots, { recursive: true });
});
after(async () => env?.stop());

async function screenshot(app, name) {
  const file = path.join(shots, `${name}.png`);
  writeFileSync(file, await takeScreenshot(env, app));
  return file;
}

// WCAG contrast of two computed colours ("rgb(r, g, b)" / "rgba(...)").
const CONTRAST = `
  const channels = (text) => text.match(/[\\d.]+/g).slice(0, 3).map(Number);
  const luminance = (text) => {
    const [r, g, b] = channels(text).map((v) => { const c = v / 255; return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4; });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const contrast = (a, b) => { const [x, y] = [luminance(a), luminance(b)].sort((p, q) => q - p); return (x + 0.05) / (y + 0.05); };
  // The colour painted behind an element: its own or its nearest painted ancestor's.
  const backdrop = (el) => {
    for (let e = el; e; e = e.parentElement) {
      const bg = getComputedStyle(e).backgroundColor;
      const alpha = bg.startsWith('rgba') ? Number(bg.match(/[\\d.]+/g)[3]) : 1;
      if (alpha > 0.5) return bg;
    }
    return 'rgb(255, 255, 255)';
  };
`;

async function setTheme(app, theme) {
  await app.executeScript('document.getElementById("theme-picker-btn").click();');
  await app.executeScript(`document.querySelector('.theme-drop-item[data-theme="${theme}"]').click();`);
  assert.equal(await app.executeScript('return document.documentElement.getAttribute("data-theme")'), theme);
}

async function route(app, id) {
  const answer = await app.executeAsyncScript(`const done = arguments[0];
    import('./js/shell/routing.js').then((routing) => { routing.setRoute('${id}'); done(true); }, (error) => done(String(error)));`);
  assert.equal(answer, true);
  await delay(300);
}

async function setMini(app, wantMini) {
  const isMini = await app.executeScript('return document.body.classList.contains("app-mini-mode")');
  if (isMini !== wantMini) await app.executeScript('document.getElementById("header-display-mode-btn").click();');
  const id = mainWindowId(env);
  await waitFor(() => windowGeometry(env, id).width === (wantMini ? 428 : 944), 'the window size of the layout');
  await delay(200);
}

// The mapped override-redirect windows of the display: menus and popups.
function popupWindows() {
  const tree = env.x11('xwininfo', ['-root', '-children']);
  const ids = [...tree.matchAll(/^\s+(0x[0-9a-f]+)/gm)].map((m) => m[1]);
  return ids.filter((id) => {
    try {
      const info = env.x11('xwininfo', ['-id', id]);
      return /Map State: IsViewable/.test(info) && /Override Redirect State: yes/.test(info);
    } catch {
      return false; // gone meanwhile
    }
  });
}

function rightClickAt(id, x, y) {
  env.x11('xdotool', ['windowactivate', '--sync', id]);
  env.x11('xdotool', ['mousemove', '--window', id, String(x), String(y)]);
  env.x11('xdotool', ['click', '3']);
}

test('drop-downs, the theme menu, the settings sections and the mini category bar are readable and fit', async (t) => {
  const app = await env.launch();
  t.after(() => env.quit(app));
  await setMini(app, false);
  const themes = await app.executeScript('return [...document.querySelectorAll(".theme-drop-item")].map((b) => b.getAttribute("data-theme"));');
  for (const theme of themes) {
    await setTheme(app, theme);
    // The theme menu open: every label readable on the menu.
    await app.executeScript('document.getElementById("theme-picker-btn").click();');
    await delay(100);
    const labels = await app.executeScript(`${CONTRAST}
      return [...document.querySelectorAll('.theme-drop-item')].map((item) => ({
        theme: item.getAttribute('data-theme'),
        ratio: contrast(getComputedStyle(item).color, backdrop(item)),
      }));`);
    await screenshot(app, `${theme}-theme-menu`);
    for (const label of labels) assert.ok(label.ratio >= 3, `${label.theme} label on ${theme}: contrast ${label.ratio.toFixed(2)}`);
    await app.executeScript('document.getElementById("theme-picker-btn").click();');

    // The drag diagnostics never show in the category bar.
    assert.equal(await app.executeScript('return getComputedStyle(document.getElementById("menu-state")).display'), 'none');

    // A drop-down as the pages draw them (recorder target, bulk target,
    // import mapping): no native box, readable text, a drawn arrow.
    const select = await app.executeScript(`${CONTRAST}
      const box = document.createElement('select');
      box.innerHTML = '<option>主持</option><option>游戏</option>';
      document.getElementById('page-my-sounds').appendChild(box);
      const style = getComputedStyle(box);
      const answer = { appearance: style.webkitAppearance || style.appearance, ratio: contrast(style.color, backdrop(box)), arrow: style.backgroundImage };
      box.id = 'surface-select';
      return answer;`);
    await screenshot(app, `${theme}-select`);
    await app.executeScript('document.getElementById("surface-select").remove();');
    assert.equal(select.appearance, 'none', 'the native drop-down box is not painted');
    assert.ok(select.ratio >= 4.5, `drop-down text contrast ${select.ratio.toFixed(2)} on ${theme}`);
    assert.match(select.arrow, /gradient/, 'the drop-down arrow is drawn');
  }

  // Settings sections are laid out as rows and cards, not stacked plain lines.
  await route(app, 'settings');
  // (The channel section lists devices, which needs a sound server this rig has not.)
  for (const section of ['notice']) {
    await app.executeScript(`document.querySelector('[data-settings-section="${section}"]').click();`);
    await delay(200);
    const rows = await app.executeScript(`
      const rows = [...document.querySelectorAll('.app-shortcut-row, .channel-row, .channel-card')];
      return rows.map((row) => ({ display: getComputedStyle(row).display, border: getComputedStyle(row).borderTopWidth }));`);
    await screenshot(app, `settings-${section}`);
    assert.ok(rows.length > 0, `${section} has rows`);
    for (const row of rows) assert.notEqual(row.border, '0px', `${section} rows are framed`);
    if (section === 'notice') assert.ok(rows.every((row) => row.display === 'flex'), 'hotkey rows lay out side by side');
  }
  await route(app, 'my-sounds');

  // Mini mode: all six tabs inside the window and inside the visible tab strip.
  await setMini(app, true);
  const tabs = await app.executeScript(`
    const strip = document.getElementById('category-tabs').getBoundingClientRect();
    return { width: innerWidth, strip: [strip.left, strip.right],
      tabs: [...document.querySelectorAll('#category-tabs .menu-tab')].map((tab) => { const r = tab.getBoundingClientRect(); return [r.left, r.right]; }) };`);
  await screenshot(app, 'mini-tabs');
  assert.equal(tabs.tabs.length, 6);
  for (const [left, right] of tabs.tabs) {
    assert.ok(left >= tabs.strip[0] - 0.5 && right <= tabs.strip[1] + 0.5 && right <= tabs.width, `tab ${left}..${right} within ${tabs.strip}`);
  }
  await setMini(app, false);
});

test('the play button draws its pause icon in visible pixels', async (t) => {
  const app = await env.launch();
  t.after(() => env.quit(app));
  for (const kind of ['play', 'pause']) {
    await app.executeScript(`const icon = document.getElementById('play-pause-icon'); icon.setAttribute('data-icon', '${kind}'); icon.textContent = '';`);
    await delay(100);
    const rect = await app.executeScript('const r = document.getElementById("play-pause-btn").getBoundingClientRect(); return [r.left, r.top, r.width, r.height].map(Math.round);');
    const file = await screenshot(app, `play-button-${kind}`);
    const [x, y, w, h] = rect;
    const raw = execFileSync('convert', [file, '-crop', `${w}x${h}+${x}+${y}`, '+repage', 'rgb:-']);
    let light = 0;
    for (let i = 0; i + 2 < raw.length; i += 3) if (raw[i] > 200 && raw[i + 1] > 200 && raw[i + 2] > 200) light += 1;
    // A drawn icon of about 10 x 12 px in white on the accent circle.
    assert.ok(light >= 30, `the ${kind} icon has ${light} light pixels`);
  }
});

test('a right-click opens no engine menu, and the page\'s own menu still opens', async (t) => {
  const app = await env.launch();
  t.after(() => env.quit(app));
  const id = mainWindowId(env);
  const geometry = windowGeometry(env, id);
  const card = await app.executeScript('const r = document.querySelector("#sounds-grid .sound").getBoundingClientRect(); return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)];');
  const before = popupWindows();
  // An empty area of the sidebar, then a sound card.
  rightClickAt(id, 40, geometry.height - 120);
  await delay(600);
  assert.deepEqual(popupWindows(), before, 'no menu window opened on the sidebar');
  env.x11('xdotool', ['key', 'Escape']);
  rightClickAt(id, card[0], card[1]);
  await delay(600);
  assert.deepEqual(popupWindows(), before, 'no menu window opened on a sound card');
  await screenshot(app, 'right-click-card');
  assert.equal(await app.executeScript('return !document.getElementById("sound-context-menu").classList.contains("hidden")'), true,
    'the page\'s own sound menu opened');
});

test('without automation the window has no engine menu and no inspector', async (t) => {
  const log = [];
  const child = spawn(appBinary, [], { env: { ...process.env, ...env.folders, DISPLAY: env.display }, stdio: ['ignore', 'pipe', 'pipe'] });
  child.stdout.on('data', (d) => log.push(d.toString()));
  child.stderr.on('data', (d) => log.push(d.toString()));
  t.after(async () => {
    if (child.exitCode === null) child.kill('SIGTERM');
    await delay(200);
  });
  await waitFor(() => {
    try {
      return env.x11('xdotool', ['search', '--onlyvisible', '--name', 'Pellow']).trim() !== '';
    } catch {
      return false;
    }
  }, 'the main window', 30000);
  await delay(3000); // the page's start-up
  const id = mainWindowId(env);
  const windowsBefore = env.x11('xdotool', ['search', '--onlyvisible', '--name', '.*']).trim().split('\n').length;
  const before = popupWindows();
  rightClickAt(id, 300, 300);
  await delay(800);
  assert.deepEqual(popupWindows(), before, 'no engine menu');
  env.x11('xdotool', ['key', 'Escape']);
  // The inspector's keys open nothing.
  for (const key of ['ctrl+shift+i', 'F12']) {
    env.x11('xdotool', ['windowactivate', '--sync', id]);
    env.x11('xdotool', ['key', key]);
  }
  await delay(1500);
  const windowsAfter = env.x11('xdotool', ['search', '--onlyvisible', '--name', '.*']).trim().split('\n').length;
  assert.equal(windowsAfter, windowsBefore, `no inspector window opened\n${log.join('')}`);
  assert.equal(child.exitCode, null, 'the application still runs');
});
