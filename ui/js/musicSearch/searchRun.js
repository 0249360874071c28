// The search: the native `search_music` over the chosen platform.
import { invokeNative } from '../shell/bridge.js';
import { failureText } from '../share/exportFlow.js';
import { musicSearchState } from './musicSearchState.js';
import { renderMusicSearchModalContent } from './modalView.js';

// Only the latest search may fill the list: an older answer arriving late
// would show songs of a keyword the user has left.
let latestSearch = 0;

export async function handleMusicSearch() {
  const keyword = String(musicSearchState.keyword ?? '').trim();
  if (!keyword) {
    musicSearchState.error = '请输入歌曲名称';
    renderMusicSearchModalContent();
    return;
  }
  const search = ++latestSearch;
  Object.assign(musicSearchState, { loading: true, error: '', results: [], downloadingRow: null });
  renderMusicSearchModalContent();
  try {
    const answer = await invokeNative('search_music', { keyword, platform: musicSearchState.platform });
    if (search !== latestSearch) return;
    const results = Array.isArray(answer) ? answer : [];
    musicSearchState.results = results.map((result) => ({ ...result, searchKeyword: keyword }));
    musicSearchState.loading = false;
  } catch (error) {
    if (search !== latestSearch) return;
    musicSearchState.loading = false;
    musicSearchState.error = failureText(error, '搜索失败，请重试');
  }
  renderMusicSearchModalContent();
}
