// Markup of the online music search modal, drawn from its state.
import { escapeAttr, escapeHtml } from '../shell/escape.js';
import { chosenMusicSource, musicSearchState } from './musicSearchState.js';

const ALL_PLATFORMS = { id: 'all', name: '全部' };
const DEFAULT_QUALITY = { id: '320', name: '320k' };

function optionsMarkup(choices, current) {
  return choices
    .map(({ id, name }) => {
      const selected = String(id) === String(current) ? ' selected' : '';
      return `<option value="${escapeAttr(id)}"${selected}>${escapeHtml(name)}</option>`;
    })
    .join('');
}

function platformChoices(source) {
  return [ALL_PLATFORMS, ...(Array.isArray(source?.platforms) ? source.platforms : [])];
}

function qualityChoices(source) {
  return Array.isArray(source?.qualities) && source.qualities.length ? source.qualities : [DEFAULT_QUALITY];
}

function searchBarMarkup(source) {
  const { keyword, platform, quality, loading } = musicSearchState;
  return `<div class="music-search-bar">
      <input type="text" class="music-search-input" data-music-search-input autocomplete="off" placeholder="输入歌曲名称" value="${escapeAttr(keyword)}">
      <select class="music-search-select" data-music-search-platform>${optionsMarkup(platformChoices(source), platform)}</select>
      <select class="music-search-select" data-music-search-quality>${optionsMarkup(qualityChoices(source), quality)}</select>
      <button type="button" class="music-search-submit" data-music-search-action="search"${loading ? ' disabled' : ''}>${loading ? '搜索中...' : '搜索'}</button>
    </div>`;
}

function resultRowMarkup(result, row) {
  const busy = musicSearchState.downloadingRow === row;
  const album = result.album ? ` · ${escapeHtml(result.album)}` : '';
  return `<div class="music-search-row">
      <div class="music-search-song">
        <span class="music-search-name">${escapeHtml(result.name)}</span>
        <span class="music-search-artist">${escapeHtml(result.artist)}${album}</span>
      </div>
      <button type="button" class="music-search-download" data-music-search-action="download" data-song-index="${escapeAttr(result.index)}" data-row="${row}"${busy ? ' disabled' : ''}>${busy ? '下载中...' : '下载'}</button>
    </div>`;
}

function resultAreaMarkup() {
  const { loading, error, results, keyword } = musicSearchState;
  const parts = [];
  if (loading) parts.push('<div class="music-search-note">正在搜索...</div>');
  if (error) parts.push(`<div class="music-search-note music-search-error">${escapeHtml(error)}</div>`);
  if (!loading && !error && !results.length) {
    parts.push(`<div class="music-search-note">${keyword ? '未找到相关歌曲' : '请输入歌曲名称进行搜索'}</div>`);
  }
  results.forEach((result, row) => parts.push(resultRowMarkup(result, row)));
  return parts.join('');
}

// Empty text while the modal is closed.
export function renderMusicSearchModal() {
  if (!musicSearchState.showModal) return '';
  const source = chosenMusicSource();
  return `<div class="music-search-modal-overlay">
    <div class="music-search-modal" role="dialog" aria-label="搜索下载音乐">
      <div class="music-search-head">
        <h3 class="music-search-title">搜索下载音乐</h3>
        <button type="button" class="music-search-close" data-music-search-action="close" aria-label="关闭">✕</button>
      </div>
      ${searchBarMarkup(source)}
      <div class="music-search-results">${resultAreaMarkup()}</div>
    </div>
  </div>`;
}
