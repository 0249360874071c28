// The download of one found song into the playlist, one at a time.
import { invokeNative } from '../shell/bridge.js';
import { scheduleAppStoreSave } from '../shell/pageHooks.js';
import { showToast } from '../shell/toasts.js';
import { failureText } from '../share/exportFlow.js';
import { createBgmTrack } from '../bgm/trackRecord.js';
import { insertImportedBgmTrack } from '../bgm/playlist.js';
import { renderBgmPageIfShown } from '../bgm/pageRefresh.js';
import { MUSIC_DOWNLOAD_PAUSE_MS, musicSearchState } from './musicSearchState.js';
import { renderMusicSearchModalContent } from './modalView.js';

export const RATE_LIMIT_TOAST = '请求过于频繁，请稍等几秒后再试';
// The native size refusal ("文件过大: … 超过50MB限制") mentions a limit too,
// but it is no rate limit and must reach the user as it is.
const SIZE_FAILURE_PREFIX = '文件过大';

export function musicDownloadFileName(song) {
  return `${song?.name ?? ''}-${song?.artist ?? ''}.mp3`;
}

export function downloadFailureToast(text) {
  if (text.startsWith(SIZE_FAILURE_PREFIX)) return text;
  return text.includes('频率') || text.includes('限制') ? RATE_LIMIT_TOAST : text;
}

// Rows of different platforms may share an index: the row the user clicked
// decides, the first row with the index only when that row is gone.
function songAt(songIndex, row) {
  const { results } = musicSearchState;
  const clicked = Number.isInteger(row) ? results[row] : undefined;
  if (clicked && Number(clicked.index) === Number(songIndex)) return { song: clicked, row };
  const first = results.findIndex((result) => Number(result?.index) === Number(songIndex));
  return first < 0 ? null : { song: results[first], row: first };
}

function addDownloadedTrack(song, fileName, answer) {
  const track = createBgmTrack(song.name, {
    mediaPath: answer?.mediaPath || '',
    filePath: answer?.filePath || '',
    sourceLabel: '搜索下载',
    sourceFileName: fileName,
  });
  insertImportedBgmTrack(track);
  scheduleAppStoreSave();
  renderBgmPageIfShown();
}

const pause = (ms) => new Promise((resolve) => { setTimeout(resolve, ms); });

export async function handleMusicDownload(songIndex, row = null) {
  if (musicSearchState.downloading !== null) return;
  const found = songAt(songIndex, row);
  if (!found) return;
  const { song } = found;
  // Everything the request needs is taken now: the service finds the song by
  // its number in the answer to the keyword that found it, whatever the box
  // or the selects say by the time the pause is over.
  const request = {
    keyword: song.searchKeyword ?? musicSearchState.keyword,
    platform: song.platform || musicSearchState.platform,
    songIndex: Number(song.index),
    quality: musicSearchState.quality,
    filename: musicDownloadFileName(song),
  };
  musicSearchState.downloading = song.index;
  musicSearchState.downloadingRow = found.row;
  renderMusicSearchModalContent();
  try {
    await pause(MUSIC_DOWNLOAD_PAUSE_MS);
    const answer = await invokeNative('download_music', request);
    addDownloadedTrack(song, request.filename, answer);
    showToast(`《${song.name}》下载成功`);
  } catch (error) {
    showToast(downloadFailureToast(failureText(error, '下载失败，请重试')));
  } finally {
    musicSearchState.downloading = null;
    musicSearchState.downloadingRow = null;
    renderMusicSearchModalContent();
  }
}
