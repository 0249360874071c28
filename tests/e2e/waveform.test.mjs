// The waveform and system-sound commands through the real page bridge: a
// file made here with sox and lame is decoded by the running application.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { startEnvironment, invoke } from './lib/app.mjs';

let env;
let app;
let dir;

before(async () => {
  dir = mkdtempSync(path.join(tmpdir(), 'pellow-waveform-e2e-'));
  execFileSync('sox', ['-n', '-r', '44100', '-c', '2', '-b', '16', path.join(dir, 'tone.wav'), 'synth', '1.5', 'sine', '440']);
  execFileSync('lame', ['--quiet', path.join(dir, 'tone.wav'), path.join(dir, '音效 tone.mp3')]);
  env = await startEnvironment();
  app = await env.launch();
});

after(async () => {
  await env?.stop();
  if (dir) rmSync(dir, { recursive: true, force: true });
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

test('the system-sound recording commands refuse on this platform', async () => {
  const text = '当前平台不支持 Windows 原生系统声录制。';
  for (const command of ['start_windows_system_audio_recording', 'pause_windows_system_audio_recording', 'resume_windows_system_audio_recording']) {
    assert.deepEqual(await invoke(app, command), { ok: false, error: text });
  }
  assert.deepEqual(await invoke(app, 'stop_windows_system_audio_recording', { request: { shouldSave: false } }), { ok: false, error: text });
  const unreadable = await invoke(app, 'stop_windows_system_audio_recording', {});
  assert.match(unreadable.error, /^invalid args `request` for command `stop_windows_system_audio_recording`: /);
});
