// The sound player: toggling, cut ranges, loops, start positions, failures and
// the last click winning, against fake media elements.
import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { loadPlayback, slot, flush } from './harness.mjs';
import { importUi } from '../helpers/pageDom.mjs';

const FILES = { '/snd/a.mp3': [1, 2, 3], '/snd/b.wav': [4, 5, 6], '/snd/long.ogg': [7, 8, 9], '/snd/fresh.flac': [10, 11], '/snd/unloaded.ogg': [12, 13] };
const pb = await loadPlayback({ files: FILES });
const { playback, soundState, state, media, library } = pb;
const dataUrl = (path, mime) => `data:${mime};base64,${Buffer.from(FILES[path]).toString('base64')}`;

let a;
let b;
beforeEach(async () => {
  playback.stopCurrentSound();
  await flush();
  a = slot(1, { filePath: '/snd/a.mp3', duration: 3 });
  b = slot(2, { filePath: '/snd/b.wav' });
  library.categories = { host: [a, b] };
  Object.assign(state, { isLoop: false, soundPlaybackAction: 'stop', route: 'my-sounds' });
  media.durations.set(dataUrl('/snd/a.mp3', 'audio/mpeg'), 10);
  playback.stopCurrentSound();
  await flush();
});

function position() {
  return pb.soundAudio.currentTime;
}

test('a click plays the slot from its file, marks it and names it', async () => {
  await playback.playSoundEntity(a);
  await flush();
  assert.equal(pb.soundAudio.getAttribute('src'), dataUrl('/snd/a.mp3', 'audio/mpeg'));
  assert.equal(pb.soundAudio.paused, false);
  assert.equal(soundState.isPlaying, true);
  assert.equal(soundState.currentId, 1);
  assert.deepEqual([a.curr, b.curr], [true, false]);
  assert.equal(state.playingName, a.name);
  assert.equal(soundState.playbackError, '');
});

test('with the action "stop" a second click stops and rewinds; the next starts at the cut start', async () => {
  a.range = [2, 5];
  await playback.playSoundEntity(a);
  await flush();
  media.tick(pb.soundAudio, 3.1);
  await playback.playSoundEntity(a);
  await flush();
  assert.equal(soundState.currentId, null);
  assert.equal(pb.soundAudio.paused, true);
  assert.equal(position(), 0);
  assert.equal(state.playingName, '未播放');
  assert.equal(a.curr, false);
  await playback.playSoundEntity(a);
  await flush();
  assert.equal(position(), 2);
  assert.equal(soundState.isPlaying, true);
});

test('a second click while the sound still starts stops it, and it does not start later', async () => {
  // A source never loaded before, with a cut whose start waits for its
  // metadata before play is asked for.
  const unloaded = slot(3, { filePath: '/snd/unloaded.ogg', range: [2, 5] });
  library.categories = { host: [a, b, unloaded] };
  media.autoMetadata = false;
  try {
    const first = playback.playSoundEntity(unloaded);
    await flush();
    assert.equal(soundState.isPlaying, false, 'still waiting for the metadata');
    await playback.playSoundEntity(unloaded);
    await flush();
    assert.equal(soundState.currentId, null);
    assert.equal(unloaded.curr, false);
    media.metadata(pb.soundAudio, 10);
    await first;
    await flush();
    assert.equal(pb.soundAudio.paused, true);
    assert.equal(soundState.isPlaying, false);
  } finally {
    media.autoMetadata = true;
  }
});

test('with the action "pause" a second click pauses and a third resumes where it stood', async () => {
  state.soundPlaybackAction = 'pause';
  await playback.playSoundEntity(a);
  await flush();
  media.tick(pb.soundAudio, 1.7);
  await playback.playSoundEntity(a);
  await flush();
  assert.equal(soundState.currentId, 1);
  assert.equal(soundState.isPlaying, false);
  const loads = media.loads.length;
  await playback.playSoundEntity(a);
  await flush();
  assert.equal(soundState.isPlaying, true);
  assert.equal(position(), 1.7);
  assert.equal(media.loads.length, loads, 'resumed, not loaded again');
});

test('forceRestart starts the playing item again from its start', async () => {
  a.range = [1, 0];
  await playback.playSoundEntity(a);
  await flush();
  media.tick(pb.soundAudio, 4);
  await playback.playSoundEntity(a, { forceRestart: true });
  await flush();
  assert.equal(soundState.isPlaying, true);
  assert.equal(position(), 1);
});

test('startAt is held inside the cut', async () => {
  const cases = [
    [[2, 5], 1, 2],
    [[2, 5], 7, 5],
    [[2, 5], 3.5, 3.5],
    [[2, 0], 9, 9],
    [false, 4, 4],
    [[2, 5], Number.NaN, 2],
  ];
  const seeks = [];
  const onSeek = () => seeks.push(pb.soundAudio.currentTime);
  pb.soundAudio.addEventListener('seeking', onSeek);
  try {
    for (const [range, startAt, expected] of cases) {
      playback.stopCurrentSound();
      await flush();
      seeks.length = 0;
      a.range = range;
      await playback.playSoundEntity(a, { startAt, forceRestart: true });
      assert.equal(seeks[0], expected, `${JSON.stringify(range)} from ${startAt}`);
    }
  } finally {
    pb.soundAudio.removeEventListener('seeking', onSeek);
  }
});

test('a start at the cut end stops at once', async () => {
  a.range = [2, 5];
  await playback.playSoundEntity(a, { startAt: 8 });
  // The check at the cut end runs on a timer of its own.
  await new Promise((resolve) => { setTimeout(resolve, 20); });
  await flush();
  assert.equal(soundState.currentId, null);
});

test('the end of a cut stops the sound, or with loop goes back to the cut start', async () => {
  a.range = [2, 5];
  await playback.playSoundEntity(a);
  await flush();
  media.tick(pb.soundAudio, 4.97);
  assert.equal(soundState.currentId, 1, 'still inside the cut');
  media.tick(pb.soundAudio, 4.98);
  await flush();
  assert.equal(soundState.currentId, null);
  assert.equal(state.process, 0);

  state.isLoop = true;
  await playback.playSoundEntity(a);
  await flush();
  assert.equal(pb.soundAudio.loop, false, 'a cut loops by its own rule');
  media.tick(pb.soundAudio, 4.99);
  await flush();
  assert.equal(soundState.currentId, 1);
  assert.equal(position(), 2);
  assert.equal(pb.soundAudio.paused, false);
});

test('without a cut the loop is the element\'s own, also switched on while playing', async () => {
  await playback.playSoundEntity(a);
  await flush();
  assert.equal(pb.soundAudio.loop, false);
  state.isLoop = true;
  pb.pageHooks.applySoundLoop(true);
  assert.equal(pb.soundAudio.loop, true);
});

test('a cut that cannot end, or that starts past the file, never spins', async () => {
  const cases = [
    ['end equal to start', [3, 3], 3],
    ['end before start', [6, 2], 6],
    ['start past the end of the file', [12, 15], 0],
  ];
  state.isLoop = false;
  for (const [what, range, start] of cases) {
    playback.stopCurrentSound();
    a.range = range;
    const seeks = [];
    const onSeek = () => seeks.push(pb.soundAudio.currentTime);
    pb.soundAudio.addEventListener('seeking', onSeek);
    await playback.playSoundEntity(a);
    await flush();
    assert.equal(position(), start, `${what}: start`);
    media.tick(pb.soundAudio, Math.max(start, 3) + 0.5);
    media.tick(pb.soundAudio, 9.9);
    await flush();
    assert.equal(soundState.currentId, 1, `${what}: runs on to the end of the file`);
    media.end(pb.soundAudio);
    await flush();
    assert.equal(soundState.currentId, null, `${what}: stops at the end`);
    assert.ok(seeks.length <= 2, `${what}: ${seeks.length} seeks`);
    pb.soundAudio.removeEventListener('seeking', onSeek);
  }
});

test('a file that ends by itself clears the mark, the name and the progress', async () => {
  await playback.playSoundEntity(a);
  await flush();
  media.tick(pb.soundAudio, 5);
  assert.equal(state.process, 50);
  media.end(pb.soundAudio);
  await flush();
  assert.deepEqual([soundState.currentId, soundState.isPlaying, state.playingName, state.process, a.curr], [null, false, '未播放', 0, false]);
});

// The bottom bar's play/pause button after the player went idle: a sound
// that ended, or one stopped by its card (whose rewind sends a time update).
test('idle, the bottom button shows play and plays the last sound again', async () => {
  const icon = () => ({ play: '▶', pause: '⏸' })[document.getElementById('play-pause-icon').getAttribute('data-icon')];
  for (const stop of [() => media.end(pb.soundAudio), () => playback.playSoundEntity(a)]) {
    await playback.playSoundEntity(a);
    await flush();
    media.tick(pb.soundAudio, 1);
    assert.equal(icon(), '⏸');
    await stop();
    await flush();
    media.tick(pb.soundAudio, 0);
    await flush();
    assert.deepEqual([state.playingName, soundState.isPlaying, icon()], ['未播放', false, '▶']);
    playback.togglePlayPause();
    await flush();
    assert.deepEqual([soundState.currentId, soundState.isPlaying, state.playingName], [1, true, a.name]);
    playback.stopCurrentSound();
    await flush();
  }
});

test('the first metadata writes the duration to the slot itself', async () => {
  media.durations.set(dataUrl('/snd/b.wav', 'audio/wav'), 3.04);
  await playback.playSoundEntity({ ...b, name: 'editor copy' });
  await flush();
  assert.deepEqual([b.duration, b.rangeMax], [3, 3]);
});

test('a named item without any source plays a tone; a missing file plays from its own address', async () => {
  await playback.playSoundEntity({ index: 9, name: '空', range: false });
  await flush();
  assert.equal(soundState.currentId, 9);
  assert.match(pb.soundAudio.getAttribute('src'), /^blob:/);
  const missing = { index: 10, name: '丢失', filePath: '/snd/gone.mp3' };
  await playback.playSoundEntity(missing);
  await flush();
  assert.equal(pb.soundAudio.getAttribute('src'), 'file:///snd/gone.mp3');
  media.fail(pb.soundAudio, 4);
  assert.equal(soundState.playbackError, '音效播放失败：路径无效或格式不支持 (gone.mp3)');
});

test('a failed resolution: the text names the item and the sound that played goes on', async () => {
  await playback.playSoundEntity(a);
  await flush();
  // The shell's file address conversion breaks while the library resolves.
  pb.host.convertFileSrc = () => { throw new Error('broken library'); };
  try {
    await playback.playSoundEntity({ index: 11, name: '丢失', filePath: '/snd/gone.mp3' });
    await flush();
  } finally {
    delete pb.host.convertFileSrc;
  }
  assert.equal(soundState.playbackError, '音效播放失败：未找到可播放资源 (丢失)');
  assert.equal(soundState.currentId, 1);
  assert.equal(pb.soundAudio.paused, false);
});

test('the last click wins over a slower earlier read', async () => {
  let release;
  pb.gates.set('/snd/long.ogg', new Promise((resolve) => { release = resolve; }));
  const slow = slot(3, { filePath: '/snd/long.ogg' });
  const first = playback.playSoundEntity(slow);
  await flush();
  await playback.playSoundEntity(b);
  await flush();
  release();
  await first;
  await flush();
  pb.gates.clear();
  assert.equal(soundState.currentId, 2);
  assert.equal(pb.soundAudio.getAttribute('src'), dataUrl('/snd/b.wav', 'audio/wav'));
  assert.ok(!media.loads.includes(dataUrl('/snd/long.ogg', 'audio/ogg')), 'the slow sound was never loaded');
});

test('a stop while the source is read keeps the slow sound from starting', async () => {
  let release;
  pb.gates.set('/snd/long.ogg', new Promise((resolve) => { release = resolve; }));
  const slow = slot(4, { filePath: '/snd/long.ogg' });
  const pending = playback.playSoundEntity(slow);
  await flush();
  playback.stopCurrentSound();
  release();
  await pending;
  await flush();
  pb.gates.clear();
  assert.equal(soundState.currentId, null);
  assert.equal(pb.soundAudio.paused, true);
});

test('two quick clicks on a new sound read its file once', async () => {
  const fresh = slot(5, { filePath: '/snd/fresh.flac' });
  const before = pb.reads('read_audio_file_base64').length;
  await Promise.all([playback.playSoundEntity(fresh), playback.playSoundEntity(fresh)]);
  await flush();
  assert.equal(pb.reads('read_audio_file_base64').length - before, 1);
});

test('a refused play is retried once from the file, then reported', async () => {
  const url = dataUrl('/snd/b.wav', 'audio/wav');
  media.refusing.add(url);
  try {
    await playback.playSoundEntity(b);
    await flush();
    assert.match(pb.soundAudio.getAttribute('src'), /^blob:/, 'recovered from a blob of the file');
    assert.equal(soundState.isPlaying, true);
    playback.stopCurrentSound();
    media.refusing.add(pb.soundAudio.getAttribute('src'));
    await playback.playSoundEntity(b);
    await flush();
    // The engine's English stays in the console.
    assert.equal(soundState.playbackError, '音效播放失败：播放器无法读取这个音频 (b.wav)');
    assert.equal(soundState.isPlaying, false);
  } finally {
    media.refusing.clear();
  }
});

// This WebKit now and then refuses a blob address it played before, and the
// same address again at once; the retry must not be that address.
test('a refused blob of the file is made anew for the one retry', async () => {
  const caches = await importUi('playback/sourceCaches.js');
  const path = '/snd/large.wav';
  pb.disk.set(path, new Uint8Array(Math.ceil((caches.DATA_URL_MAX_BASE64_LENGTH * 3) / 4) + 3).fill(7));
  const large = slot(6, { filePath: path });
  library.categories = { host: [a, b, large] };
  await playback.playSoundEntity(large);
  await flush();
  const refused = pb.soundAudio.getAttribute('src');
  assert.match(refused, /^blob:/);
  playback.stopCurrentSound();
  media.refusing.add(refused);
  try {
    await playback.playSoundEntity(large);
    await flush();
    const retried = pb.soundAudio.getAttribute('src');
    assert.match(retried, /^blob:/);
    assert.notEqual(retried, refused);
    assert.equal(soundState.isPlaying, true);
    assert.equal(soundState.playbackError, '');
    assert.equal(caches.audioBlobUrlCache.get(path), retried, 'later plays take the new address');
    await assert.rejects(fetch(refused), 'the refused address is let go');
  } finally {
    media.refusing.clear();
  }
});

test('a media error names its cause; a cleared source reports nothing', async () => {
  await playback.playSoundEntity(b);
  await flush();
  media.fail(pb.soundAudio, 3);
  assert.equal(soundState.playbackError, '音效播放失败：音频解码失败 (b.wav)');
  assert.equal(soundState.isPlaying, false);
  playback.stopCurrentSound();
  pb.soundAudio.removeAttribute('src');
  media.fail(pb.soundAudio, 4);
  assert.equal(soundState.playbackError, '音效播放失败：音频解码失败 (b.wav)', 'unchanged by an error without a source');
});

// This WebKit plays again, on the restore of a minimised window, an element
// that played to its end while the page was hidden.
test('a play no one asked for, of a finished sound or of an element given way, is stopped at once', async () => {
  await playback.playSoundEntity(a);
  await flush();
  const first = pb.soundAudio;
  playback.stopCurrentSound();
  await flush();
  first.play();
  await flush();
  assert.equal(first.paused, true, 'a finished sound stays silent');
  assert.deepEqual([soundState.currentId, soundState.isPlaying, state.playingName], [null, false, '未播放']);

  await playback.playSoundEntity(a);
  await flush();
  await playback.playSoundEntity(b);
  await flush();
  const playing = pb.soundAudio;
  for (const element of [first, playing]) element.play();
  await flush();
  assert.equal(playing.paused, false, 'the current sound plays on');
  if (first !== playing) assert.equal(first.paused, true, 'the element that gave way stays silent');
  assert.deepEqual([soundState.currentId, soundState.isPlaying], [2, true]);
});
