// The waveform and system-sound commands through the real page bridge, and
// the waveform card of the editor in real WebKit: files made here with sox,
// lame and ffmpeg, real pointer drags, and the saved cut heard on a recorded
// PulseAudio sink.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { rmSync } from 'node:fs';
import path from 'node:path';
import { readFileSync } from 'node:fs';
import { startEnvironment, invoke, waitFor, delay } from './lib/app.mjs';
import * as rig from '../../bench/playback-page/audioRig.mjs';
import { Key } from 'selenium-webdriver';
import { storedSlot, mediaSoundsFolder, seedHostSlots, drawerOpen, openEditorFromCard, openEditorTab, retype } from './lib/editorDrawer.mjs';
import { makeScratchDir } from './lib/scratch.mjs';

let env;
let app;
let dir;
let pulse;

// Three seconds: 500 Hz, then 750 Hz, then a quieter 1000 Hz.
const STEPS = [{ frequency: 500, seconds: 1, amplitude: 0.3 }, { frequency: 750, seconds: 1, amplitude: 0.3 }, { frequency: 1000, seconds: 1, amplitude: 0.06 }];

function seedLibrary() {
  const media = mediaSoundsFolder(env);
  rig.convert(rig.makeSegmentsWav(path.join(dir, 'steps.wav'), STEPS), path.join(media, '1-steps.mp3'));
  // Sun audio: the web view's decoder reads it, the native extraction does not take it.
  execFileSync('sox', ['-n', '-r', '22050', '-c', '1', '-b', '16', path.join(media, '1-sun.au'), 'synth', '2', 'sine', '300', 'vol', '0.3']);
  seedHostSlots(env, [storedSlot(1, '台阶', 'steps.mp3'), storedSlot(2, '太阳', 'sun.au')]);
}

before(async () => {
  dir = makeScratchDir('pellow-waveform-e2e-');
  execFileSync('sox', ['-n', '-r', '44100', '-c', '2', '-b', '16', path.join(dir, 'tone.wav'), 'synth', '1.5', 'sine', '440']);
  execFileSync('lame', ['--quiet', path.join(dir, 'tone.wav'), path.join(dir, '音效 tone.mp3')]);
  pulse = await rig.startPulse();
  env = await startEnvironment({ env: pulse.env });
  seedLibrary();
  app = await env.launch();
  await waitFor(() => app.executeScript('return document.querySelectorAll("#sounds-grid .sound").length > 0'), 'the board to be drawn');
});

after(async () => {
  await env?.stop();
  await pulse?.stop();
  if (dir) rmSync(dir, { recursive: true, force: true });
});

const text = (id) => app.executeScript('return document.getElementById(arguments[0]).textContent', id);
const value = (id) => app.executeScript('return document.getElementById(arguments[0]).value', id);
const byId = (id) => app.findElement({ css: `#${id}` });
const stored = () => JSON.parse(readFileSync(path.join(env.configDir, 'state.json'), 'utf8')).snapshot;

async function unfoldWaveform(index, badge) {
  await openEditorFromCard(app, index);
  await openEditorTab(app, 'cut');
  await (await byId('wave-fold-toggle')).click();
  await waitFor(async () => (await text('editor-wave-source')) === badge, `the badge ${badge}`, 30000);
  await waitFor(() => app.executeScript('return !document.getElementById("wave-fold-body").classList.contains("hidden")'), 'the card to unfold');
}

// Per column of the canvas: the highest row painted in the warm colour of
// the kept range (-1 when none), and the canvas and track sizes.
function warmOutline() {
  return app.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    requestAnimationFrame(() => {
      const canvas = document.getElementById('editor-wave-canvas');
      const track = document.getElementById('editor-wave-track').getBoundingClientRect();
      const { data, width, height } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
      const top = [];
      for (let x = 0; x < width; x += 1) {
        let row = -1;
        for (let y = 0; y < height && row < 0; y += 1) {
          const i = (y * width + x) * 4;
          if (data[i] > 180 && data[i] - data[i + 2] > 40 && data[i + 1] < 200) row = y;
        }
        top.push(row);
      }
      done({ top, width, height, cssWidth: track.width, cssHeight: track.height, ratio: window.devicePixelRatio || 1 });
    });`);
}

test('unfolding the card draws the native waveform of a real file', async () => {
  await unfoldWaveform(1, '原生波形');
  assert.equal(await text('editor-wave-status'), '波形已就绪');
  assert.equal(await text('editor-wave-max-label'), '3.0s');
  const drawn = await warmOutline();
  assert.deepEqual([drawn.width, drawn.height], [Math.round(drawn.cssWidth * drawn.ratio), Math.round(drawn.cssHeight * drawn.ratio)]);
  // Uncut: warm everywhere; the loud first two seconds stand taller than the quiet last.
  const column = (share) => drawn.top[Math.floor(share * (drawn.width - 1))];
  assert.ok(drawn.top.slice(2, -2).every((row) => row >= 0), 'the whole range is warm');
  assert.ok(column(5 / 6) - column(1 / 6) > drawn.height * 0.15, `loud ${column(1 / 6)} vs quiet ${column(5 / 6)}`);
  await (await byId('editor-close')).click();
});

test('dragging the end handle with the pointer cuts the sound; after saving only that range is heard', async () => {
  await unfoldWaveform(1, '原生波形');
  const box = await app.executeScript(`
    const track = document.getElementById('editor-wave-track');
    track.scrollIntoView({ block: 'center' });
    return track.getBoundingClientRect().toJSON();`);
  // The end handle sits on the track's right edge, half of it clipped: press
  // on its visible half and release at 30 % of the track.
  const y = Math.round(box.top + box.height / 2);
  const at = (x) => ({ origin: 'viewport', x: Math.round(x), y });
  assert.equal(await app.executeScript('return document.elementFromPoint(arguments[0], arguments[1]).id', Math.round(box.right - 3), y), 'editor-wave-end-handle');
  await app.actions({ async: true })
    .move(at(box.right - 3))
    .press()
    .move({ ...at(box.right - 40), duration: 80 })
    .move({ ...at(box.left + box.width * 0.3), duration: 120 })
    .release()
    .perform();
  const end = Number(await value('edit-cut-end'));
  assert.ok(Math.abs(end - 0.9) <= 0.1, `end ${end}`);
  assert.equal(await value('edit-cut-start'), '0.0');
  assert.equal(await app.executeScript('return document.getElementById("edit-has-cut").checked'), true);
  await (await byId('editor-save')).click();
  await waitFor(async () => !(await drawerOpen(app)), 'the drawer to close after saving');
  await waitFor(() => JSON.stringify(stored().soundsByCategory.host[0].range) === JSON.stringify([0, end]), 'the cut to be saved');

  const recorder = rig.startRecording(pulse);
  await recorder.started;
  await (await app.findElement({ css: '#sounds-grid .sound[data-sound-index="1"]' })).click();
  await delay(2500);
  const recording = await recorder.stop();
  const loudest = (frequency) => Math.max(0, ...rig.analyse(recording, { windowMs: 50, frequencies: [frequency] }).map((w) => w.tones[frequency]));
  assert.ok(loudest(500) > 0.1, `500 Hz ${loudest(500)}`);
  assert.ok(loudest(750) < 0.02, `750 Hz ${loudest(750)}`);
  assert.ok(loudest(1000) < 0.02, `1000 Hz ${loudest(1000)}`);
});

test('with the waveform under the footer, the footer buttons take their clicks', async () => {
  await unfoldWaveform(1, '原生波形');
  await retype(app, 'edit-cut-start', '0.3', Key.TAB);
  await retype(app, 'edit-cut-end', '2.9', Key.TAB);
  // Scroll the drawer so that the middle of the track, where the kept range
  // is drawn, passes right behind the footer's 删除按钮.
  const point = await app.executeScript(`
    const drawer = document.getElementById('editor-drawer');
    const track = document.getElementById('editor-wave-track').getBoundingClientRect();
    const button = document.getElementById('editor-delete').getBoundingClientRect();
    drawer.scrollTop += (track.top + track.height / 2) - (button.top + button.height / 2);
    const moved = document.getElementById('editor-wave-track').getBoundingClientRect();
    const x = Math.round(button.left + button.width / 2);
    const y = Math.round(button.top + button.height / 2);
    return { x, y, behind: moved.top < y && moved.bottom > y && moved.left < x && moved.right > x };`);
  assert.ok(point.behind, 'the track lies behind the button');
  assert.equal(await app.executeScript('return document.elementFromPoint(arguments[0], arguments[1]).closest("#editor-delete") !== null', point.x, point.y), true);
  await app.actions({ async: true }).move({ origin: 'viewport', x: point.x, y: point.y }).press().release().perform();
  await waitFor(() => app.executeScript('const m = document.getElementById("editor-confirm-modal"); return Boolean(m && !m.classList.contains("hidden") && m.textContent.includes("确定要删除此按钮吗？"))'), 'the delete question');
  await (await byId('editor-confirm-cancel')).click();
  await (await byId('editor-close')).click();
});

test('a file only the web view can decode is drawn by the compatible decoder', async () => {
  await unfoldWaveform(2, '兼容解码');
  assert.equal(await text('editor-wave-status'), '波形解析失败，已切换兼容模式。');
  assert.equal(await text('editor-wave-max-label'), '2.0s');
  const drawn = await warmOutline();
  assert.ok(drawn.top.slice(2, -2).every((row) => row >= 0));
  await (await byId('editor-close')).click();
});

test('read_audio_waveform answers the duration and 640 peaks of an MP3', async () => {
  const answer = await invoke(app, 'read_audio_waveform', { request: { path: ` ${path.join(dir, '音效 tone.mp3')} ` } });
  assert.equal(answer.ok, true, answer.error);
  assert.deepEqual(Object.keys(answer.value), ['duration', 'peaks']);
  assert.ok(Math.abs(answer.value.duration - 1.5) < 0.001, `duration ${answer.value.duration}`);
  assert.equal(answer.value.peaks.length, 640);
  assert.ok(answer.value.peaks.every((p) => p >= 0.04 && p <= 1));
});

test('read_audio_waveform answers its error texts to the page', async () => {
  const cases = [
    [{ request: { path: '   ' } }, 'audio path is empty'],
    [{ request: { path: path.join(dir, 'missing.mp3') } }, 'failed to open audio file: No such file or directory (os error 2)'],
    [{ request: [path.join(dir, 'tone.wav')] },
      'invalid args `request` for command `read_audio_waveform`: invalid length 1, expected struct ReadAudioWaveformRequest with 2 elements'],
  ];
  for (const [args, error] of cases) {
    const answer = await invoke(app, 'read_audio_waveform', args);
    assert.equal(answer.ok, false);
    assert.equal(answer.error, error);
  }
});

// The four system-sound commands record here (the recorder's end-to-end
// file plays and records through them); a stop whose request cannot be read
// is refused with the argument error before anything is stopped.
test('a system-sound stop whose request cannot be read is refused with the argument error', async () => {
  const unreadable = await invoke(app, 'stop_windows_system_audio_recording', {});
  assert.match(unreadable.error, /^invalid args `request` for command `stop_windows_system_audio_recording`: /);
});
