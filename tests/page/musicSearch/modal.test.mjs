// The online music search modal on the music page: opening and closing, the
// search and its states, downloads into the playlist one at a time.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { startMusicSearchPage, nextCall, drain, toastTexts, trackNames, invocations } from './musicSearchHarness.mjs';
import { click } from '../helpers/pageDom.mjs';

const page = await startMusicSearchPage();
const { window, dom, bgm, host, musicSearch, pending } = page;
const { document } = window;
const { musicSearchState: ms } = musicSearch;

const overlay = () => dom.bgmWrap.querySelector('.music-search-modal-overlay');
const box = () => overlay().querySelector('[data-music-search-input]');
const notes = () => Array.from(overlay().querySelectorAll('.music-search-note'), (n) => n.textContent);
const rows = () => Array.from(overlay().querySelectorAll('.music-search-row'), (row) => ({
  name: row.querySelector('.music-search-name').textContent,
  artist: row.querySelector('.music-search-artist').textContent,
  button: row.querySelector('[data-music-search-action="download"]'),
}));
const searchButton = () => overlay().querySelector('[data-music-search-action="search"]');

function type(text) {
  box().value = text;
  box().dispatchEvent(new window.Event('input', { bubbles: true }));
}

function pressEnter() {
  const event = new window.KeyboardEvent('keydown', { key: 'Enter', bubbles: true, cancelable: true });
  box().dispatchEvent(event);
  return event;
}

function reset() {
  if (overlay()) click(overlay().querySelector('[data-music-search-action="close"]'));
  bgm.bgmState.playlist = [];
  document.getElementById('toast-container').innerHTML = '';
  ms.platform = 'all';
  ms.quality = '320';
  click(dom.bgmSearchDownload);
}

const SONGS = [
  { index: 0, name: '夜曲', artist: '歌手甲', album: '专辑', sourceId: 'xinghai', platform: 'kg' },
  { index: 0, name: '<b>夜曲</b>', artist: '歌手乙', album: '', sourceId: 'xinghai', platform: 'tx' },
  { index: 1, name: '晴天', artist: '', album: '', sourceId: 'xinghai', platform: 'mg' },
];

async function searchFor(text, answer = SONGS) {
  type(text);
  pressEnter();
  const call = await nextCall(pending, 'search_music');
  call.resolve(answer);
  await drain();
  return call;
}

test('the button opens the modal in the music page; ✕ and the overlay close it, a click in the box does not', async () => {
  reset();
  assert.ok(overlay(), 'the modal is open');
  assert.equal(overlay().querySelector('.music-search-title').textContent, '搜索下载音乐');
  assert.equal(box().getAttribute('placeholder'), '输入歌曲名称');
  const selects = Array.from(overlay().querySelectorAll('select'), (s) => Array.from(s.options, (o) => [o.value, o.textContent, o.selected]));
  assert.deepEqual(selects, [[['all', '全部', true]], [['320', '320k', true]]]);
  assert.deepEqual(notes(), ['请输入歌曲名称进行搜索']);
  click(overlay().querySelector('.music-search-modal'));
  assert.ok(overlay(), 'a click inside the box leaves it open');
  click(overlay());
  assert.equal(overlay(), null);
  assert.equal(ms.showModal, false);
  click(dom.bgmSearchDownload);
  click(overlay().querySelector('[data-music-search-action="close"]'));
  assert.equal(overlay(), null);
});

test('an empty box asks for a name without calling the service', async () => {
  reset();
  const before = invocations(host, 'search_music').length;
  type('   ');
  pressEnter();
  await drain();
  assert.deepEqual(notes(), ['请输入歌曲名称']);
  assert.equal(invocations(host, 'search_music').length, before);
});

test('Enter searches the trimmed keyword; rows show escaped names, artist and album', async () => {
  reset();
  type('  夜曲 ');
  const enter = pressEnter();
  assert.equal(enter.defaultPrevented, true);
  const call = await nextCall(pending, 'search_music');
  assert.deepEqual(call.args, { keyword: '夜曲', platform: 'all' });
  assert.deepEqual(notes(), ['正在搜索...']);
  assert.equal(searchButton().textContent, '搜索中...');
  assert.equal(searchButton().disabled, true);
  assert.equal(box().value, '  夜曲 ', 'the box keeps what was typed');
  call.resolve(SONGS);
  await drain();
  assert.equal(searchButton().textContent, '搜索');
  assert.deepEqual(rows().map(({ name, artist }) => [name, artist]), [
    ['夜曲', '歌手甲 · 专辑'],
    ['<b>夜曲</b>', '歌手乙'],
    ['晴天', ''],
  ]);
  assert.equal(overlay().querySelector('b'), null, 'names are text, not markup');
  assert.ok(rows().every((row) => row.button.textContent === '下载' && !row.button.disabled));
});

test('no songs, a failure with the native text and a failure without text', async () => {
  reset();
  await searchFor('没有的歌', []);
  assert.deepEqual(notes(), ['未找到相关歌曲']);
  type('夜曲');
  click(searchButton());
  (await nextCall(pending, 'search_music')).reject('所有平台搜索失败，请检查网络连接');
  await drain();
  assert.deepEqual(notes(), ['所有平台搜索失败，请检查网络连接']);
  assert.equal(overlay().querySelector('.music-search-error').textContent, '所有平台搜索失败，请检查网络连接');
  pressEnter();
  (await nextCall(pending, 'search_music')).reject('');
  await drain();
  assert.deepEqual(notes(), ['搜索失败，请重试']);
});

test('an older search answering late does not replace the newer one', async () => {
  reset();
  type('甲');
  pressEnter();
  const first = await nextCall(pending, 'search_music');
  type('乙');
  pressEnter();
  const second = await nextCall(pending, 'search_music');
  second.resolve([SONGS[2]]);
  await drain();
  first.resolve([SONGS[0]]);
  await drain();
  assert.deepEqual(rows().map((row) => row.name), ['晴天']);
});

test('a download waits, marks only its row, ignores a second click and appends the track with its label', async () => {
  reset();
  bgm.bgmState.playlist = [bgm.createBgmTrack('旧曲', { mediaPath: 'bgm/1-old.mp3' })];
  await searchFor('夜曲');
  const started = Date.now();
  click(rows()[0].button);
  assert.deepEqual(rows().map((row) => [row.button.textContent, row.button.disabled]), [
    ['下载中...', true], ['下载', false], ['下载', false],
  ]);
  click(rows()[2].button);
  const call = await nextCall(pending, 'download_music');
  assert.ok(Date.now() - started >= 1450, 'the request waits for the pause');
  assert.deepEqual(call.args, { keyword: '夜曲', platform: 'kg', songIndex: 0, quality: '320', filename: '夜曲-歌手甲.mp3' });
  call.resolve({ mediaPath: 'bgm/1700000000999-夜曲-歌手甲.mp3', filePath: '/home/u/.config/pellow-desk/media/bgm/1700000000999-夜曲-歌手甲.mp3' });
  await drain();
  assert.equal(invocations(host, 'download_music').length, 1, 'the second click was ignored');
  assert.deepEqual(trackNames(bgm), ['旧曲', '夜曲']);
  const track = bgm.bgmState.playlist[1];
  assert.deepEqual([track.sourceLabel, track.mediaPath, track.type], ['搜索下载', 'bgm/1700000000999-夜曲-歌手甲.mp3', 'bgm']);
  assert.deepEqual(toastTexts(document), ['《夜曲》下载成功']);
  assert.ok(rows().every((row) => row.button.textContent === '下载' && !row.button.disabled));
  const shown = Array.from(dom.bgmTableBody.querySelectorAll('.bgm-track-name'), (cell) => cell.textContent);
  assert.deepEqual(shown, ['旧曲', '夜曲']);
  await page.pageHooks.flushPendingSave();
  const saved = invocations(host, 'save_app_store').at(-1).args.request.snapshot.bgm.playlist;
  assert.deepEqual(saved.map((record) => [record.name, record.sourceLabel]), [['旧曲', '本地导入'], ['夜曲', '搜索下载']]);
});

test('the clicked row is downloaded with the keyword that found it, whatever the box and the platform say now', async () => {
  reset();
  await searchFor(' 夜曲 ');
  type('别的歌');
  ms.platform = 'mg';
  ms.quality = 'flac';
  click(rows()[1].button);
  const call = await nextCall(pending, 'download_music');
  assert.deepEqual(call.args, { keyword: '夜曲', platform: 'tx', songIndex: 0, quality: 'flac', filename: '<b>夜曲</b>-歌手乙.mp3' });
  call.resolve({ mediaPath: 'bgm/2-x.mp3', filePath: '/m/bgm/2-x.mp3' });
  await drain();
  assert.deepEqual(toastTexts(document), ['《<b>夜曲</b>》下载成功']);
  click(rows()[2].button);
  const empty = await nextCall(pending, 'download_music');
  assert.equal(empty.args.filename, '晴天-.mp3', 'an empty artist leaves the hyphen before the extension');
  empty.resolve(null);
  await drain();
});

test('failures show as a toast: rate limits as the rate text, the size refusal and others as themselves', async () => {
  const cases = [
    ['获取下载链接失败: 请求频率过高', '请求过于频繁，请稍等几秒后再试'],
    ['获取下载链接失败: 超出每日限制', '请求过于频繁，请稍等几秒后再试'],
    ['文件过大: 60 MB，超过50MB限制', '文件过大: 60 MB，超过50MB限制'],
    ['获取下载链接失败: 歌曲不存在', '获取下载链接失败: 歌曲不存在'],
  ];
  for (const [failure, toast] of cases) assert.equal(musicSearch.downloadFailureToast(failure), toast, failure);
  reset();
  await searchFor('夜曲');
  click(rows()[0].button);
  (await nextCall(pending, 'download_music')).reject('文件过大: 60 MB，超过50MB限制');
  await drain();
  assert.deepEqual(toastTexts(document), ['文件过大: 60 MB，超过50MB限制']);
  assert.deepEqual(trackNames(bgm), []);
  assert.equal(rows()[0].button.disabled, false);
  click(rows()[0].button);
  (await nextCall(pending, 'download_music')).reject('');
  await drain();
  assert.deepEqual(toastTexts(document).at(-1), '下载失败，请重试');
});

test('a download that ends after the modal was closed still adds its track; a reopened modal starts no second one', async () => {
  reset();
  await searchFor('夜曲');
  click(rows()[0].button);
  click(overlay().querySelector('[data-music-search-action="close"]'));
  click(dom.bgmSearchDownload);
  assert.equal(box().value, '');
  await searchFor('晴天', [SONGS[2]]);
  click(rows()[0].button);
  const call = await nextCall(pending, 'download_music');
  assert.equal(call.args.filename, '夜曲-歌手甲.mp3');
  click(overlay());
  call.resolve({ mediaPath: 'bgm/3-y.mp3', filePath: '/m/bgm/3-y.mp3' });
  await drain();
  assert.deepEqual(trackNames(bgm), ['夜曲']);
  assert.equal(overlay(), null);
  assert.equal(ms.downloading, null);
  await new Promise((resolve) => { setTimeout(resolve, 1700); });
  assert.equal(pending.length, 0, 'the click during the first download was ignored');
});

test('the selects set platform and quality, empty values falling back to kg and 320', () => {
  reset();
  const [platform, quality] = overlay().querySelectorAll('select');
  const choose = (select, value) => {
    select.add(new window.Option(value || '(none)', value));
    select.value = value;
    select.dispatchEvent(new window.Event('change', { bubbles: true }));
  };
  const cases = [[platform, 'tx', 'platform', 'tx'], [platform, '', 'platform', 'kg'], [quality, 'flac', 'quality', 'flac'], [quality, '', 'quality', '320']];
  for (const [select, value, field, expected] of cases) {
    choose(select, value);
    assert.equal(ms[field], expected, `${field} ← "${value}"`);
  }
});

test('a redraw while the user types keeps the focus and the caret in the search box', async () => {
  reset();
  type('夜曲 abc');
  box().focus();
  box().setSelectionRange(2, 2);
  click(searchButton());
  const call = await nextCall(pending, 'search_music');
  box().focus();
  box().setSelectionRange(3, 4);
  call.resolve([]);
  await drain();
  assert.equal(document.activeElement, box());
  assert.deepEqual([box().selectionStart, box().selectionEnd], [3, 4]);
});
