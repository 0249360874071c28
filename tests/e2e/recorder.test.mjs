// The recorder in real WebKit: a PulseAudio virtual source fed by a sine
// acts as the microphone; the page records it, shows live levels and saves
// the recording into the media folder. A saved recording previews on the
// recorder's own player and is set into a sound category.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, statSync } from 'node:fs';
import path from 'node:path';
import { setTimeout as delay } from 'node:timers/promises';
import { startEnvironment, invoke } from './lib/app.mjs';
import * as rig from '../../bench/playback-page/audioRig.mjs';

let pulse;
let env;
let app;
// Why this WebKit cannot encode, when its media recorder refuses to start.
let encoderRefusal = '';

before(async () => {
  pulse = await rig.startPulse();
  const pactl = (...args) => execFileSync('pactl', args, { env: pulse.processEnv });
  pactl('load-module', 'module-virtual-source', 'source_name=mic', 'master=out_a.monitor');
  pactl('set-default-source', 'mic');
  pactl('load-module', 'module-sine', 'sink=out_a', 'frequency=880');
  env = await startEnvironment({ env: pulse.env });
  app = await env.launch();
  await app.executeAsyncScript(`
    const done = arguments[0];
    Promise.all([import('./js/recorder/index.js'), import('./js/shell/routing.js')]).then(([recorder, routing]) => {
      window.__rec = { recorder };
      routing.setRoute('my-recorder');
      done(true);
    }, (error) => done(String(error)));`);
  encoderRefusal = await app.executeAsyncScript(`
    const done = arguments[0];
    navigator.mediaDevices.getUserMedia({ audio: true }).then((stream) => {
      let refusal = '';
      try {
        const probe = new MediaRecorder(stream);
        probe.start();
        probe.stop();
      } catch (error) {
        refusal = String(error.message || error);
      }
      stream.getTracks().forEach((track) => track.stop());
      done(refusal);
    }, (error) => done('capture: ' + error));`);
});

after(async () => {
  await env?.stop();
  await pulse?.stop();
});

function click(selector) {
  return app.executeScript(`document.querySelector(arguments[0]).click(); return true;`, selector);
}

function recorderView() {
  return app.executeScript(`
    const s = window.__rec.recorder.recorderState;
    return { status: s.status, tip: s.tip, error: s.error, timeMs: s.timeMs, waveform: s.waveform.slice(),
      history: s.history.map((item) => ({ name: item.name, src: item.src, filePath: item.filePath, mediaPath: item.mediaPath, duration: item.duration })),
      bars: document.querySelectorAll('#recorder-wrap .recorder-bar').length,
      time: document.querySelector('#recorder-wrap .recorder-time')?.textContent };`);
}

async function waitForView(check, label, timeoutMs = 10000) {
  const deadline = Date.now() + timeoutMs;
  let view;
  for (;;) {
    view = await recorderView();
    if (check(view)) return view;
    if (Date.now() > deadline) throw new Error(`${label}: ${JSON.stringify(view)}`);
    await delay(100);
  }
}

test('a start the web view cannot encode leaves the recorder idle with the reason', async (t) => {
  if (!encoderRefusal) {
    t.skip('the media recorder of this WebKit records');
    return;
  }
  await click('#recorder-wrap [data-recorder-action="main"]');
  const view = await waitForView((state) => state.error !== '', 'refused start');
  assert.equal(view.status, 'idle');
  assert.equal(view.error, encoderRefusal);
  const released = await app.executeScript(`
    const runtime = window.__rec.recorder.recorderRuntime;
    return !runtime.stream && !runtime.mediaRecorder && runtime.sourceStreams.length === 0 && runtime.tickTimer === null;`);
  assert.equal(released, true);
  assert.equal(await app.executeScript("return document.querySelector('#recorder-wrap .recorder-hint.error').textContent"), encoderRefusal);
});

test('a microphone recording shows levels and is saved into the history', async (t) => {
  if (encoderRefusal) {
    t.skip(`the media recorder of this WebKit refuses to start: ${encoderRefusal}`);
    return;
  }
  await click('#recorder-wrap [data-recorder-action="main"]');
  const recording = await waitForView((view) => view.status === 'recording' && view.timeMs >= 1500, 'recording');
  assert.equal(recording.error, '');
  assert.equal(recording.bars, 20);
  assert.ok(recording.waveform.slice(1, 19).some((bar) => bar > 6), `levels follow the sine: ${recording.waveform}`);
  await click('#recorder-wrap [data-recorder-action="main"]');
  const paused = await waitForView((view) => view.status === 'paused', 'paused');
  await delay(600);
  assert.equal((await recorderView()).timeMs, paused.timeMs, 'a pause freezes the count');
  await click('#recorder-wrap [data-recorder-action="finish"]');
  await click('#recorder-stop-confirm-modal [data-recorder-decision="save"]');
  const done = await waitForView((view) => view.status === 'idle' && view.history.length === 1, 'saved');
  const [item] = done.history;
  assert.equal(done.error, '');
  assert.equal(done.tip, '录音已保存，可直接试听或设置到音效。');
  assert.match(item.name, /^录音_\d{4}-\d{2}-\d{2}-\d{2}-\d{2}-\d{2}$/);
  assert.match(item.mediaPath, /^recordings\/.+\.(mp4|webm|ogg|wav)$/);
  assert.ok(item.duration >= 1.5);
  assert.ok(existsSync(item.filePath), item.filePath);
  assert.ok(statSync(item.filePath).size > 1000, 'the file holds the recorded audio');
  assert.equal(done.time, '00:00');
});

test('a saved recording previews on the recorder player and is set into a category', async () => {
  const dir = rig.makeTempDir('pellow-recorder-e2e-');
  const file = rig.makeTone(path.join(dir, 'take.wav'), { frequency: 660, seconds: 3, amplitude: 0.3 });
  const saved = await invoke(app, 'save_media_asset', { request: { kind: 'recording', filename: 'take.wav', bytes: rig.fileBytes(file) } });
  assert.equal(saved.ok, true, saved.error);
  const result = await app.executeAsyncScript(`
    const [mediaPath, done] = arguments;
    (async () => {
      const { recorder } = window.__rec;
      const { restoreRecorderSection } = await import('./js/recorder/snapshotSection.js');
      const { recorderAudio } = await import('./js/playback/mediaElements.js');
      const store = await import('./js/store/index.js');
      restoreRecorderSection({ history: [{ id: 'rec-e2e', name: '<i>现场</i>', src: 'take.wav', mediaPath, duration: 3, createdAt: '2026-03-01T08:05:09.000Z', sourceMode: 'mic' }] });
      recorder.renderRecorderPage();
      document.querySelector('#recorder-wrap .recorder-latest [data-recorder-action="play"]').click();
      for (let i = 0; i < 50 && recorderAudio.currentTime < 0.3; i += 1) await new Promise((r) => setTimeout(r, 100));
      const playing = !recorderAudio.paused && recorderAudio.currentTime >= 0.3;
      const label = document.querySelector('#recorder-wrap .recorder-latest [data-recorder-action="play"]').textContent;
      const escaped = document.querySelector('#recorder-wrap i') === null;
      recorderAudio.pause();
      const placed = recorder.importRecorderHistoryItem('rec-e2e', 'diy');
      const slot = store.getCategoryList('diy').find((entry) => entry.name === '<i>现场</i>');
      done({ playing, label, escaped, placed, slotMediaPath: slot?.mediaPath, sourceLabel: slot?.sourceLabel });
    })().catch((error) => done({ error: String(error) }));`, saved.value.mediaPath);
  assert.deepEqual(result, {
    playing: true,
    label: '暂停试听',
    escaped: true,
    placed: true,
    slotMediaPath: saved.value.mediaPath,
    sourceLabel: '录音机导入',
  });
});
