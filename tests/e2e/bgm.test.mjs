// The music page in the real application: tracks imported through the file
// picker and by dropping files from another program onto the window, rows
// reordered by dragging, the order of tracks heard in each play mode (at a
// PulseAudio null sink), per-track settings, and the playlist after a
// restart.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import { existsSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { startEnvironment, waitFor, delay, mainWindowId, windowGeometry } from './lib/app.mjs';
import * as rig from '../../bench/playback-page/audioRig.mjs';
import { runsOf, lastsAbout, lastsAtLeast, windowsMs, wholeMs } from './lib/toneSequence.mjs';

const TONES = { low: 300, mid: 500, high: 700 };
const FREQUENCIES = Object.values(TONES);
let pulse;
let env;
let app;
let fixtures;
const files = {};

// Runs `body` in the page with the music module as `bgm`; answers its value.
async function inPage(session, body, ...args) {
  const answer = await session.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    const args = Array.from(arguments).slice(0, -1);
    Promise.all([import('./js/bgm/index.js'), import('./js/shell/pageHooks.js')])
      .then(([bgm, hooks]) => (async (bgm, hooks, ...args) => { ${body} })(bgm, hooks.pageHooks, ...args))
      .then((value) => done({ ok: true, value }), (error) => done({ ok: false, error: String(error && error.stack || error) }));`, ...args);
  if (!answer.ok) throw new Error(answer.error);
  return answer.value;
}

const playlistNames = (session = app) => inPage(session, 'return bgm.bgmState.playlist.map((t) => t.name);');

async function launchReady() {
  const session = await env.launch();
  await waitFor(async () => session.executeAsyncScript(
    'const done = arguments[0]; import("./js/store/index.js").then((s) => done(s.storeRuntime.ready), () => done(false));',
  ), 'the store to load');
  // The sidebar is drawn at the end of the start-up.
  await waitFor(async () => (await session.findElements({ css: '[data-route="bg-music"]' })).length > 0, 'the sidebar');
  await session.findElement({ css: '[data-route="bg-music"]' }).click();
  return session;
}

before(async () => {
  pulse = await rig.startPulse();
  env = await startEnvironment({ env: pulse.env });
  fixtures = rig.makeTempDir('pellow-bgm-fixtures-');
  files.low = rig.makeTone(path.join(fixtures, 'low.wav'), { frequency: TONES.low, seconds: 1.2, amplitude: 0.3 });
  files.mid = rig.makeTone(path.join(fixtures, 'mid.ogg'), { frequency: TONES.mid, seconds: 1.2, amplitude: 0.3 });
  files.high = rig.makeTone(path.join(fixtures, 'high.mp3'), { frequency: TONES.high, seconds: 1.2, amplitude: 0.3 });
  files.dropped = rig.makeTone(path.join(fixtures, 'dropped.flac'), { frequency: 900, seconds: 0.6, amplitude: 0.3 });
  files.signalled = rig.makeTone(path.join(fixtures, 'signalled.m4a'), { frequency: 900, seconds: 0.6, amplitude: 0.3 });
  app = await launchReady();
});

after(async () => {
  await env?.stop();
  await pulse?.stop();
});

// Per 50 ms window the loudest fixture tone; then runs of one tone, short
// blips (the seams between tracks) left out. A run counts whole windows
// (`seconds` is for messages only).
function heardOrder(recording, { minSeconds = 0.25 } = {}) {
  const windows = rig.analyse(recording, { windowMs: 50, frequencies: FREQUENCIES });
  const loudest = windows.map((w) => {
    let best = null;
    for (const f of FREQUENCIES) if (w.tones[f] > 0.03 && (best === null || w.tones[f] > w.tones[best])) best = f;
    return best;
  });
  return runsOf(loudest)
    .filter((run) => run.value !== null && lastsAtLeast(run.windows, minSeconds))
    .map((run) => ({
      frequency: run.value,
      windows: run.windows,
      seconds: windowsMs(run.windows) / 1000,
      amplitude: Math.max(...windows.slice(run.from, run.from + run.windows).map((w) => w.tones[run.value])),
    }));
}

async function recordWhile(start, seconds) {
  const recorder = rig.startRecording(pulse);
  await recorder.started;
  await delay(150);
  await start();
  await delay(seconds * 1000);
  await inPage(app, 'bgm.pauseBgmPlayback();');
  return recorder.stop();
}

const nameOfTone = Object.fromEntries(Object.entries(TONES).map(([name, f]) => [f, name]));

test('tracks picked with the file input are imported into the media folder, in the order given, at the top', async () => {
  const input = await app.findElement({ id: 'bgm-file-input' });
  await app.executeScript('document.getElementById("bgm-file-input").classList.remove("hidden")');
  await input.sendKeys([files.low, files.mid, files.high].join('\n'));
  await app.executeScript('document.getElementById("bgm-file-input").classList.add("hidden")');
  await waitFor(async () => (await playlistNames()).length === 3, 'three tracks');
  assert.deepEqual(await playlistNames(), ['low', 'mid', 'high']);
  const tracks = await inPage(app, 'return bgm.bgmState.playlist.map((t) => ({ mediaPath: t.mediaPath, filePath: t.filePath }));');
  for (const track of tracks) {
    assert.match(track.mediaPath, /^bgm\/\d+-(low\.wav|mid\.ogg|high\.mp3)$/);
    assert.ok(existsSync(track.filePath), track.filePath);
  }
  const rows = await app.findElements({ css: '#bgm-table-body tr[data-index] .bgm-track-name' });
  assert.deepEqual(await Promise.all(rows.map((row) => row.getText())), ['low', 'mid', 'high']);
  const line = await app.executeScript('return document.querySelector("#bgm-top-text .bgm-top-status").textContent');
  assert.equal(line, '导入完成，共导入 3 首背景音乐。');
});

// A GTK window whose button drags the given files, like a file manager. Its
// title must not contain the application's name (the main window is found
// by name).
const DRAG_SOURCE_C = `
#include <gtk/gtk.h>
static gchar** uris;
static void on_get(GtkWidget* w, GdkDragContext* c, GtkSelectionData* data, guint info, guint time, gpointer p) {
  gtk_selection_data_set_uris(data, uris);
}
int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  uris = g_new0(gchar*, argc);
  for (int i = 1; i < argc; ++i) uris[i - 1] = g_filename_to_uri(argv[i], NULL, NULL);
  GtkWidget* win = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(win), "file-drag-source");
  gtk_window_set_default_size(GTK_WINDOW(win), 160, 80);
  gtk_window_move(GTK_WINDOW(win), 1100, 700);
  GtkWidget* button = gtk_button_new_with_label("files");
  GtkTargetEntry target = {"text/uri-list", 0, 0};
  gtk_drag_source_set(button, GDK_BUTTON1_MASK, &target, 1, GDK_ACTION_COPY);
  g_signal_connect(button, "drag-data-get", G_CALLBACK(on_get), NULL);
  gtk_container_add(GTK_CONTAINER(win), button);
  gtk_widget_show_all(win);
  printf("ready\\n");
  fflush(stdout);
  gtk_main();
  return 0;
}
`;

function buildDragSource() {
  const source = path.join(fixtures, 'drag-source.c');
  const binary = path.join(fixtures, 'drag-source');
  writeFileSync(source, DRAG_SOURCE_C);
  const flags = execFileSync('pkg-config', ['--cflags', '--libs', 'gtk+-3.0']).toString().trim().split(/\s+/);
  execFileSync('cc', [source, '-o', binary, ...flags]);
  return binary;
}

// Presses at one point of the display and releases at another, moving in steps.
async function pointerDrag(from, to, steps = 20) {
  env.x11('xdotool', ['mousemove', String(from.x), String(from.y)]);
  await delay(200);
  env.x11('xdotool', ['mousedown', '1']);
  for (let i = 1; i <= steps; i += 1) {
    const x = Math.round(from.x + ((to.x - from.x) * i) / steps);
    const y = Math.round(from.y + ((to.y - from.y) * i) / steps);
    env.x11('xdotool', ['mousemove', String(x), String(y)]);
    await delay(40);
  }
  await delay(300);
  env.x11('xdotool', ['mouseup', '1']);
}

test('a file dragged from another program and dropped onto the window is imported once', async () => {
  // What the shell reports of the drag, as the page's own listener sees it.
  await app.executeScript(`
    window.__shellDrops = [];
    window.deskHost.window.onDragDropEvent(({ payload }) => window.__shellDrops.push({ type: payload.type, paths: payload.paths }));`);
  const source = spawn(buildDragSource(), [files.dropped], { env: { ...process.env, DISPLAY: env.display }, stdio: ['ignore', 'pipe', 'ignore'] });
  try {
    await new Promise((resolve) => { source.stdout.once('data', resolve); });
    await delay(400);
    const sourceId = env.x11('xdotool', ['search', '--name', 'file-drag-source']).trim().split('\n')[0];
    const from = windowGeometry(env, sourceId);
    const window = windowGeometry(env, mainWindowId(env));
    await pointerDrag(
      { x: from.x + from.width / 2, y: from.y + from.height / 2 },
      { x: window.x + window.width / 2, y: window.y + window.height / 2 },
    );
    await waitFor(async () => (await playlistNames()).includes('dropped'), 'the dropped track');
    await delay(1500);
  } finally {
    source.kill();
  }
  assert.deepEqual(await playlistNames(), ['dropped', 'low', 'mid', 'high']);
  const reported = await app.executeScript('return window.__shellDrops.filter((e) => e.type === "drop" || e.type === "leave")');
  assert.deepEqual(reported, [{ type: 'drop', paths: [files.dropped] }], 'the shell reports the drop, not a leave');
  const dropped = await inPage(app, 'const [t] = bgm.bgmState.playlist; return { mediaPath: t.mediaPath, source: t.sourceFileName };');
  assert.match(dropped.mediaPath, /^bgm\/\d+-dropped\.flac$/);
  assert.equal(dropped.source, path.basename(fixtures));
});

test('a drop reported by the shell event imports the file; outside the music page nothing', async () => {
  const dispatch = (paths) => app.executeScript(
    'window.deskHost.__dispatch({ event: "__drag-drop", payload: { type: "drop", paths: arguments[0], position: { x: 5, y: 5 } } });',
    paths,
  );
  await app.findElement({ css: '[data-route="my-sounds"]' }).click();
  await dispatch([files.signalled]);
  await delay(800);
  assert.equal((await playlistNames()).includes('signalled'), false);
  await app.findElement({ css: '[data-route="bg-music"]' }).click();
  await dispatch([files.signalled]);
  await waitFor(async () => (await playlistNames())[0] === 'signalled', 'the signalled track');
  // The two drop tracks are not needed further on.
  await inPage(app, `
    bgm.bgmState.playlist = bgm.bgmState.playlist.filter((t) => t.name !== 'signalled' && t.name !== 'dropped');
    hooks.scheduleAppStoreSave();
    bgm.renderBgMusicPage();`);
  assert.deepEqual(await playlistNames(), ['low', 'mid', 'high']);
});

async function rowCentre(name) {
  const rect = await app.executeScript(`
    const row = Array.from(document.querySelectorAll('#bgm-table-body tr[data-index]')).find((r) => r.querySelector('.bgm-track-name').textContent === arguments[0]);
    const box = row.getBoundingClientRect();
    return { x: box.left + box.width / 3, top: box.top, height: box.height };`, name);
  const window = windowGeometry(env, mainWindowId(env));
  return { x: window.x + rect.x, top: window.y + rect.top, height: rect.height };
}

test('dragging a row onto the lower half of another moves it below that row', async () => {
  const high = await rowCentre('high');
  const low = await rowCentre('low');
  await pointerDrag({ x: high.x, y: high.top + high.height / 2 }, { x: low.x, y: low.top + low.height * 0.8 });
  await waitFor(async () => (await playlistNames()).join() === 'low,high,mid', 'the new order');
  const rows = await app.findElements({ css: '#bgm-table-body tr[data-index] .bgm-track-name' });
  assert.deepEqual(await Promise.all(rows.map((row) => row.getText())), ['low', 'high', 'mid']);
});

async function setMode(mode) {
  for (let i = 0; i < 3 && (await inPage(app, 'return bgm.bgmState.mode;')) !== mode; i += 1) {
    await app.findElement({ id: 'bgm-mode-btn' }).click();
  }
  assert.equal(await inPage(app, 'return bgm.bgmState.mode;'), mode);
}

async function doubleClickRow(name) {
  const cell = await app.findElement({ xpath: `//tbody[@id="bgm-table-body"]//span[@class="bgm-track-name" and text()="${name}"]` });
  await app.actions({ async: true }).doubleClick(cell).perform();
}

test('list mode plays the list in order and starts again at its top', async () => {
  await setMode(0);
  assert.equal(await app.findElement({ id: 'bgm-mode-btn' }).getText(), '列表循环');
  const recording = await recordWhile(() => doubleClickRow('low'), 6);
  const order = heardOrder(recording).map((run) => nameOfTone[run.frequency]);
  assert.deepEqual(order.slice(0, 4), ['low', 'high', 'mid', 'low']);
});

test('single mode plays the same track again', async () => {
  await setMode(1);
  const recording = await recordWhile(() => doubleClickRow('mid'), 4.2);
  // Replays follow each other without a gap: one long run of the 1.2 s track.
  const runs = heardOrder(recording, { minSeconds: 0.25 });
  assert.deepEqual(new Set(runs.map((run) => nameOfTone[run.frequency])), new Set(['mid']));
  const heard = runs.reduce((sum, run) => sum + run.windows, 0);
  assert.ok(lastsAtLeast(heard, 2.6), `${windowsMs(heard) / 1000} s of the 1.2 s track`);
  const state = await inPage(app, 'const t = bgm.getCurrentBgmTrack(); return [t.name, bgm.bgmState.isPlaying];');
  assert.deepEqual(state, ['mid', false]);
});

test('shuffle mode plays the tracks its random picks name', async () => {
  await setMode(2);
  // Picks: the third track, then the second ([low, high, mid]).
  await app.executeScript('const picks = [0.9, 0.5]; Math.random = () => (picks.length ? picks.shift() : 0);');
  const recording = await recordWhile(() => doubleClickRow('low'), 4.8);
  const order = heardOrder(recording).map((run) => nameOfTone[run.frequency]);
  assert.deepEqual(order.slice(0, 3), ['low', 'mid', 'high']);
  await setMode(0);
});

test('per-track settings: a cut plays only its range, at the track own volume', async () => {
  await inPage(app, `
    const track = bgm.bgmState.playlist.find((t) => t.name === 'high');
    Object.assign(track, { range: [0.2, 0.7], mystyle_vol_use: true, mystyle_vol: '50', part_shortcut: 'F7' });
    hooks.scheduleAppStoreSave();
    await hooks.flushPendingSave();
    bgm.renderBgMusicPage();`);
  const name = await app.findElement({ xpath: '//tbody[@id="bgm-table-body"]//tr[2]/td[2]' }).getText();
  assert.equal(name, '剪辑high');
  const recording = await recordWhile(() => doubleClickRow('low'), 3.6);
  const runs = heardOrder(recording, { minSeconds: 0.15 });
  assert.deepEqual(runs.slice(0, 3).map((run) => nameOfTone[run.frequency]), ['low', 'high', 'mid']);
  const [low, high] = runs;
  assert.ok(lastsAbout(high.windows, 0.5, 0.15), `the cut played ${high.seconds} s`);
  // Its own 50 % in place of the music volume of 37 %.
  assert.ok(Math.abs(high.amplitude / low.amplitude - 50 / 37) < 0.1, `own volume ratio ${high.amplitude / low.amplitude}`);
});

// Sets fields on tracks by name; answers what they held before.
function setTrackFields(fieldsByName) {
  return inPage(app, `
    const before = {};
    for (const [name, fields] of Object.entries(args[0])) {
      const track = bgm.bgmState.playlist.find((t) => t.name === name);
      before[name] = Object.fromEntries(Object.keys(fields).map((key) => [key, track[key]]));
      Object.assign(track, fields);
    }
    bgm.renderBgMusicPage();
    return before;`, fieldsByName);
}

// Above 100 % the music plays through its gain stage, where this WebKit
// reads about a second ahead of what is heard; the cut end and the end of
// each track must still come when they are heard.
test('above 100 % a cut plays only its range and each track of a list for its whole length', async () => {
  const loud = { mystyle_vol_use: true, mystyle_vol: '200' };
  const saved = await setTrackFields({ high: loud });
  try {
    const cut = heardOrder(await recordWhile(() => doubleClickRow('high'), 2.4), { minSeconds: 0.15 });
    assert.deepEqual(cut.slice(0, 2).map((run) => nameOfTone[run.frequency]), ['high', 'mid'], JSON.stringify(cut));
    assert.ok(lastsAbout(cut[0].windows, 0.5, 0.15), `the cut played ${cut[0].seconds} s`);
    const more = await setTrackFields({ high: { range: false }, low: loud, mid: loud });
    for (const [name, fields] of Object.entries(more)) saved[name] = { ...fields, ...saved[name] };
    const list = heardOrder(await recordWhile(() => doubleClickRow('low'), 4.6), { minSeconds: 0.1 });
    assert.deepEqual(list.slice(0, 3).map((run) => nameOfTone[run.frequency]), ['low', 'high', 'mid'], JSON.stringify(list));
    for (const run of list.slice(0, 3)) {
      assert.ok(lastsAbout(run.windows, 1.2, 0.15), `${nameOfTone[run.frequency]} played ${run.seconds} s of 1.2 s`);
    }
  } finally {
    await setTrackFields(saved);
  }
});

// Wall-clock milliseconds at which the recording heard `frequency` last.
function lastHeardWallMs(recording, frequency) {
  const windows = rig.analyse(recording, { windowMs: 10, frequencies: [frequency] });
  const last = windows.map((w) => w.tones[frequency] > 0.03).lastIndexOf(true);
  return last < 0 ? null : rig.wallMsAt(recording, windows[last].t + 0.01);
}

test('above 100 % a pause is silent at once, the player shows where it was heard, and playing again plays the track whole', async () => {
  const saved = await setTrackFields({ low: { mystyle_vol_use: true, mystyle_vol: '200' } });
  try {
    const recorder = rig.startRecording(pulse);
    await recorder.started;
    await delay(150);
    await doubleClickRow('low');
    await waitFor(async () => inPage(app, 'return bgm.bgmState.isPlaying;'), 'the track to play');
    await delay(400);
    const paused = await inPage(app, `
      const pausedAt = performance.timeOrigin + performance.now();
      bgm.pauseBgmPlayback();
      await new Promise((r) => setTimeout(r, 300));
      return { pausedAt, playing: bgm.bgmState.isPlaying, shown: bgm.bgmState.currentTime };`);
    await delay(700);
    const first = await recorder.stop();
    assert.equal(paused.playing, false);
    const lastHeard = lastHeardWallMs(first, TONES.low);
    assert.ok(lastHeard !== null, 'the track played');
    const after = lastHeard - paused.pausedAt;
    assert.ok(after > -100 && after < 150, `heard until ${Math.round(after)} ms after the pause`);
    const [heard] = heardOrder(first, { minSeconds: 0.1 });
    assert.ok(Math.abs(wholeMs(paused.shown) - windowsMs(heard.windows)) <= wholeMs(0.2), `shows ${paused.shown} s where ${heard.seconds} s were heard`);
    const again = heardOrder(await recordWhile(() => inPage(app, 'bgm.toggleBgmPlayback();'), 2), { minSeconds: 0.1 });
    assert.equal(nameOfTone[again[0]?.frequency], 'low', JSON.stringify(again));
    assert.ok(lastsAbout(again[0].windows, 1.2, 0.15), `played again for ${again[0].seconds} s of 1.2 s`);
  } finally {
    await setTrackFields(saved);
  }
});

test('the playlist, its order, mode, volume and track settings survive a restart', async () => {
  await app.findElement({ id: 'bgm-mode-btn' }).click();
  await inPage(app, `(await import('./js/playback/volumeControls.js')).updateBgmMasterVolume(61); await hooks.flushPendingSave();`);
  await env.quit(app);
  app = await launchReady();
  assert.deepEqual(await playlistNames(), ['low', 'high', 'mid']);
  const restored = await inPage(app, `
    const t = bgm.bgmState.playlist[1];
    return { mode: bgm.bgmState.mode, volume: bgm.bgmState.volume, range: t.range, vol: [t.mystyle_vol_use, t.mystyle_vol], part: t.part_shortcut };`);
  assert.deepEqual(restored, { mode: 1, volume: 61, range: [0.2, 0.7], vol: [true, '50'], part: 'F7' });
  assert.equal(await app.findElement({ id: 'bgm-mode-btn' }).getText(), '单曲循环');
  const rows = await app.findElements({ css: '#bgm-table-body tr[data-index] .bgm-track-name' });
  assert.deepEqual(await Promise.all(rows.map((row) => row.getText())), ['low', 'high', 'mid']);
  await doubleClickRow('mid');
  await waitFor(async () => inPage(app, 'return bgm.bgmState.isPlaying;'), 'a restored track to play');
  assert.equal(await inPage(app, 'return bgm.bgmState.playbackError;'), '');
});

test('clearing the playlist clears the player without a playback error', async () => {
  await app.findElement({ id: 'bgm-clear-all' }).click();
  await app.findElement({ id: 'bgm-clear-ok' }).click();
  await delay(800);
  const after = await inPage(app, `
    return { count: bgm.bgmState.playlist.length, current: bgm.bgmState.currentId, error: bgm.bgmState.playbackError,
             shown: !document.getElementById('bgm-error-text').classList.contains('hidden') };`);
  assert.deepEqual(after, { count: 0, current: null, error: '', shown: false });
  assert.equal(await app.executeScript('return document.getElementById("bgm-current-name").textContent'), '未播放');
});
