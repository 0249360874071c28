// The playlist, mode and volume across a restart: what is loaded from the
// state file and what is written back.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { startBgmPage, trackNames, MEDIA_ROOT } from './bgmHarness.mjs';

function record(index, name, fields = {}) {
  return {
    index, name, src: `${name}.mp3`, audioUrl: '', originAudioUrl: '', mediaPath: `bgm/17-${name}.mp3`, type: 'bgm',
    part_shortcut: '', global_shortcut: 'Ctrl+Alt+M', range: false, fadeInStatus: false, fadeInTime: 300,
    mystyle_speed_use: false, mystyle_speed: '1.0', mystyle_vol_use: true, mystyle_vol: '150',
    sourceLabel: '本地导入', sourceFileName: 'Calm', duration: 12.5, rangeMax: 12.5, demo: false, demoSeed: 1,
    bgColor: '#112233', textColor: '', ...fields,
  };
}

const stored = [
  record(9041, 'first', { range: [1.5, 9] }),
  record(9042, 'builtin', { src: 'localsoundslib/music/天空之城.mp3', mediaPath: '' }),
  record(9043, 'legacy', { src: 'builtin://bgm/warm-loop', mediaPath: '' }),
  record(9044, 'hostile', { filePath: '/etc/passwd', audioUrl: 'file:///etc/passwd', mediaPath: '../../x.mp3' }),
  record(9045, 'tone', { mediaPath: '', src: '', demo: true, demoSeed: 4 }),
];
const snapshot = { version: 1, bgm: { mode: 2, volume: 55, playlist: stored } };
const page = await startBgmPage({ snapshot });
const { bgm, dom, pageHooks } = page;

test('the stored playlist loads without built-in music, in its order, with mode and volume', () => {
  assert.deepEqual(trackNames(bgm), ['first', 'hostile', 'tone']);
  assert.deepEqual(bgm.bgmState.playlist.map((track) => track.index), [9041, 9044, 9045]);
  assert.deepEqual([bgm.bgmState.mode, bgm.bgmState.volume], [2, 55]);
  assert.equal(dom.bgmVolume.value, '55');
  assert.equal(dom.bgmModeBtn.textContent, '随机播放');
});

test('a stored track plays from its media file only', () => {
  const [first, hostile] = bgm.bgmState.playlist;
  assert.equal(first.filePath, `${MEDIA_ROOT}/bgm/17-first.mp3`);
  assert.equal(first.audioUrl, `asset://localhost/${encodeURIComponent(first.filePath)}`);
  assert.deepEqual([hostile.filePath, hostile.mediaPath, hostile.audioUrl], ['', '', 'hostile.mp3']);
});

test('per-track settings survive', () => {
  const [first] = bgm.bgmState.playlist;
  assert.deepEqual(
    [first.range, first.mystyle_vol_use, first.mystyle_vol, first.global_shortcut, first.bgColor, first.sourceFileName, first.duration],
    [[1.5, 9], true, '150', 'Ctrl+Alt+M', '#112233', 'Calm', 12.5],
  );
});

test('a demo track keeps its seed and plays a generated tone', () => {
  const tone = bgm.bgmState.playlist[2];
  assert.deepEqual([tone.demo, tone.demoSeed], [true, 4]);
  assert.match(tone.audioUrl, /^blob:/);
});

test('what is written back equals what was loaded, less the built-in music', async () => {
  bgm.bgmState.volume = 56;
  pageHooks.scheduleAppStoreSave();
  await pageHooks.flushPendingSave();
  const saves = page.host.log.filter((entry) => entry.command === 'save_app_store');
  const written = saves.at(-1).args.request.snapshot.bgm;
  assert.deepEqual([written.mode, written.volume], [2, 56]);
  const [first, , tone] = written.playlist;
  assert.deepEqual(first, { ...stored[0] });
  assert.deepEqual([tone.demo, tone.demoSeed, tone.audioUrl], [true, 4, '']);
  assert.equal(written.playlist[1].mediaPath, '');
});
