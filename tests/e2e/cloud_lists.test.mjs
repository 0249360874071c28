// The download list page, the management modal and the list menus in real
// WebKit: filters, sorts and pages over twenty entries; a deletion that
// empties the slot using the sound; and a sound set from the download menu
// onto the board, then heard at a PulseAudio null sink.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync, readFileSync, copyFileSync, rmSync } from 'node:fs';
import path from 'node:path';
import { scramble } from './lib/cloudManifest.mjs';
import { startEnvironment, waitFor, delay, mainWindowId, windowGeometry } from './lib/app.mjs';
import { makeScratchDir } from './lib/scratch.mjs';
import * as rig from '../../bench/playback-page/audioRig.mjs';



const TONE_HZ = 700;
const NAMES = ['甲', '乙', '丙', '丁', '戊', '己', '庚', '辛', '壬', '癸', '子', '丑', '寅', '卯', '辰', '巳', '午', '未', '申', '酉'];
const TARGETS = ['host', 'diy', 'game', 'life'];
// Entry i: set i % 3 times, targets in turn, one minute apart (the last newest).
// Entry 0 is a real tone; entry 1 is used by a slot of "主持".
const ENTRIES = NAMES.map((name, i) => ({
  id: `download-s${i}`, sourceCloudId: `s${i}`, name, categoryId: 'test', tags: ['测试'],
  targetCategory: i === 0 ? 'diy' : TARGETS[i % 4], importedCount: i % 3,
  downloadedAt: new Date(Date.UTC(2026, 0, 1, 0, i)).toISOString(),
  audioUrl: `http://cdn.pellow.invalid/pellow_desk/s${i}.mp3`, downloadStatus: 'completed', downloadProgress: 100,
  mediaPath: i === 0 ? 'misc/1-tone.wav' : i === 1 ? 'misc/1-used.wav' : '',
}));

let pulse;
let env;
let app;
let resources;

function slot(index, name, extra = {}) {
  return {
    index, name, src: '', audioUrl: '', originAudioUrl: '', mediaPath: '', type: 'sound', part_shortcut: '', global_shortcut: '',
    range: false, fadeInStatus: false, fadeInTime: 300, mystyle_speed_use: false, mystyle_speed: '1.0', mystyle_vol_use: false,
    mystyle_vol: '100', sourceLabel: '未设置', sourceFileName: '', duration: 0, rangeMax: 0, bgColor: '', textColor: '', ...extra,
  };
}

before(async () => {
  pulse = await rig.startPulse();
  resources = makeScratchDir('pellow-cloud-lists-');
  const manifest = { categories: [{ category: '测试', items: NAMES.map((name, i) => ({ id: `s${i}`, name, file: `s${i}.mp3`, durationSeconds: 1.5 })) }] };
  writeFileSync(path.join(resources, 'manifest.encrypted'), scramble(JSON.stringify(manifest)));
  env = await startEnvironment({ env: { ...pulse.env, PELLOW_RESOURCE_DIR: resources } });
  const misc = path.join(env.configDir, 'media', 'misc');
  mkdirSync(misc, { recursive: true });
  const tone = rig.makeTone(path.join(resources, 'tone.wav'), { frequency: TONE_HZ, seconds: 1.5, amplitude: 0.3 });
  copyFileSync(tone, path.join(misc, '1-tone.wav'));
  copyFileSync(tone, path.join(misc, '1-used.wav'));
  const snapshot = {
    version: 1,
    state: { route: 'download-sounds', category: 'host', operationConfirmEnabled: true },
    soundsByCategory: {
      host: [slot(1, '乙', { src: 'cloud://s1', mediaPath: 'misc/1-used.wav', sourceLabel: '云端音效', duration: 1.5, rangeMax: 1.5 }), slot(2, '')],
      diy: [slot(3, ''), slot(4, '')],
    },
    cloud: { downloads: [...ENTRIES].reverse(), downloadedIds: ENTRIES.map((e) => e.sourceCloudId) },
  };
  writeFileSync(path.join(env.configDir, 'state.json'), JSON.stringify({ format: 'pellow-desk-store', version: 1, snapshot }));
  app = await env.launch();
  await waitFor(async () => (await rowNames()).length === 6, 'the download list', 20000);
});

after(async () => {
  await env?.stop();
  await pulse?.stop();
  if (resources) rmSync(resources, { recursive: true, force: true });
});

async function inPage(code, ...args) {
  const answer = await app.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    const args = Array.prototype.slice.call(arguments, 0, -1);
    Promise.all([import('./js/store/index.js'), import('./js/cloud/index.js'), import('./js/shell/state.js'), import('./js/shell/routing.js')])
      .then(async ([store, cloud, shell, routing]) => {
        const { state } = shell;
        ${code}
      })
      .then((value) => done({ ok: true, value }), (error) => done({ ok: false, error: String((error && error.stack) || error) }));`, ...args);
  if (!answer.ok) throw new Error(answer.error);
  return answer.value;
}

const rowNames = () => app.executeScript('return [...document.querySelectorAll("#download-wrap [data-download-row] .download-name")].map((n) => n.textContent)');
const pagerText = () => app.executeScript('const p = document.querySelector("#download-wrap [data-download-pager-text]"); return p ? p.textContent : ""');
const find = (css) => app.findElement({ css });
// A real right button press through the X server (the driver's own context
// click releases the left button afterwards, which a user never does).
async function rightClick(css) {
  const [x, y] = await app.executeScript('const r = document.querySelector(arguments[0]).getBoundingClientRect(); return [Math.round(r.left + 8), Math.round(r.top + r.height / 2)];', css);
  const win = windowGeometry(env, mainWindowId(env));
  env.x11('xdotool', ['mousemove', String(win.x + x), String(win.y + y), 'click', '3']);
}

const storedSnapshot = () => JSON.parse(readFileSync(path.join(env.configDir, 'state.json'), 'utf8')).snapshot;

test('twenty entries: the pager, the status filters and the sorts, stored across a save', async () => {
  assert.deepEqual(await rowNames(), ['酉', '申', '未', '午', '巳', '辰']);
  assert.equal(await pagerText(), '第 1 / 4 页，共 20 条');
  await find('#download-wrap [data-download-action="next-page"]').click();
  assert.deepEqual(await rowNames(), ['卯', '寅', '丑', '子', '癸', '壬']);
  await find('#download-wrap [data-download-filter="pending"]').click();
  // Never set: every third entry, from the first.
  const newestFirst = ENTRIES.map((entry, i) => ({ ...entry, i })).reverse();
  assert.equal(await pagerText(), '第 1 / 2 页，共 7 条');
  assert.deepEqual(await rowNames(), newestFirst.filter((e) => e.importedCount === 0).map((e) => e.name).slice(0, 6));
  await find('#download-wrap [data-download-filter="imported"]').click();
  await find('#download-wrap [data-download-sort="imported"]').click();
  assert.equal(await pagerText(), '第 1 / 3 页，共 13 条');
  const byCount = newestFirst.filter((e) => e.importedCount > 0).sort((a, b) => b.importedCount - a.importedCount);
  assert.deepEqual(await rowNames(), byCount.map((e) => e.name).slice(0, 6));
  await find('#download-wrap [data-download-sort="name"]').click();
  const names = NAMES.filter((_, i) => i % 3 > 0).sort(new Intl.Collator('zh-CN').compare);
  assert.deepEqual(await rowNames(), names.slice(0, 6));
  await waitFor(() => {
    const cloud = storedSnapshot().cloud;
    return cloud.downloadFilter === 'imported' && cloud.downloadSort === 'name';
  }, 'the choices to be stored', 10000);
  await find('#download-wrap [data-download-filter="all"]').click();
  await find('#download-wrap [data-download-sort="recent"]').click();
});

test('the download menu\'s "设置到" puts the sound on the board, and it plays on the sink', async () => {
  // The oldest entry is on the last page.
  const shown = () => app.executeScript('return !!document.querySelector(\'#download-wrap [data-download-row="download-s0"]\')');
  for (let i = 0; i < 4 && !(await shown()); i += 1) await find('#download-wrap [data-download-action="next-page"]').click();
  await rightClick('#download-wrap [data-download-row="download-s0"] .download-name');
  const menu = await find('#sound-context-menu');
  await waitFor(async () => !(await menu.getAttribute('class')).includes('hidden'), 'the menu', 5000);
  const box = await app.executeScript('const r = document.querySelector("#sound-context-menu").getBoundingClientRect(); return [r.right, r.bottom, innerWidth, innerHeight];');
  assert.ok(box[0] <= box[2] && box[1] <= box[3], `the menu ${box} stays inside the window`);
  await find('#sound-context-menu [data-cloud-menu-action="import"]').click();
  await waitFor(() => inPage('return store.soundsByCategory.diy.some((s) => s.src === "cloud://s0");'), 'the slot to be filled', 5000);
  await inPage('state.category = "diy"; routing.setRoute("my-sounds");');
  const index = await inPage('return store.soundsByCategory.diy.find((s) => s.src === "cloud://s0").index;');
  const recorder = rig.startRecording(pulse);
  await recorder.started;
  await find(`#sounds-grid .sound[data-sound-index="${index}"]`).click();
  await waitFor(async () => (await app.executeScript('return document.querySelector("#playing-tag").textContent')) === '甲', 'the sound to play', 10000);
  await delay(1200);
  const recording = await recorder.stop();
  const loudest = Math.max(0, ...rig.analyse(recording, { windowMs: 50, frequencies: [TONE_HZ] }).map((w) => w.tones[TONE_HZ]));
  assert.ok(loudest > 0.05, `the tone was heard at ${loudest}`);
  await inPage('(await import("./js/playback/soundEngine.js")).stopCurrentSound();');
});

test('the cloud menu opens at a right-click on a row and copies to the system clipboard', async () => {
  await inPage('routing.setRoute("cloud-sounds");');
  const clipboard = () => env.x11('xclip', ['-o', '-selection', 'clipboard']);
  for (const [action, expected] of [['copy-name', '丙'], ['copy-source', 'http://cdn.pellow.invalid/pellow_desk/s2.mp3']]) {
    await rightClick('#cloud-wrap [data-cloud-row="s2"] .cloud-name');
    await find(`#sound-context-menu [data-cloud-menu-action="${action}"]`).click();
    await waitFor(() => {
      try {
        return clipboard() === expected;
      } catch {
        return false;
      }
    }, `${expected} on the clipboard`, 5000);
  }
});

test('the management modal deletes a sound after listing its use, and its slot is emptied', async () => {
  await inPage('routing.setRoute("cloud-sounds");');
  await find('#cloud-wrap [data-cloud-action="open-manage"]').click();
  await find('#cloud-wrap [data-cloud-action="manage-delete"][data-cloud-id="download-s1"]').click();
  const message = await find('#custom-confirm-modal .close-confirm-message').getAttribute('innerText');
  assert.match(message, /确定要删除音效 "乙" 吗？/);
  assert.match(message, /【主持】位置 1: 乙/);
  await find('#custom-confirm-ok').click();
  const hostFirst = await inPage('const s = store.soundsByCategory.host[0]; return [s.name, s.src, cloud.cloudState.downloadedIds.has("s1")];');
  assert.deepEqual(hostFirst, ['', '', false]);
  await waitFor(() => {
    const stored = storedSnapshot();
    return stored.soundsByCategory.host[0].src === '' && !stored.cloud.downloads.some((e) => e.id === 'download-s1');
  }, 'the deletion to be stored', 10000);
});
