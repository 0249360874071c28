// The markup of the playlist table's rows.
import { escapeHtml, escapeAttr } from '../shell/escape.js';
import { getBgmSourceFileName } from '../shell/fileNames.js';
import { bgmShortcutColumnText, sameTrackIndex } from './playlist.js';

export const BGM_EMPTY_LIST_TEXT = '列表空空如也，点击左上角按钮或拖拽音乐到界面添加吧。';
export const BGM_NO_MATCH_TEXT = '没有找到匹配的背景音乐，换个关键词试试。';

export function bgmEmptyRowMarkup(playlistLength) {
  const text = playlistLength ? BGM_NO_MATCH_TEXT : BGM_EMPTY_LIST_TEXT;
  return `<tr class="bgm-empty-row"><td colspan="5">${escapeHtml(text)}</td></tr>`;
}

// The marks of a row during a row drag.
export function bgmRowDragClasses(index, music) {
  const classes = [];
  if (sameTrackIndex(music.dragId, index)) classes.push('is-drag-source');
  if (sameTrackIndex(music.dragOverId, index) && !sameTrackIndex(music.dragId, index)) {
    classes.push(music.dragOverDirection === 'top' ? 'is-drop-above' : 'is-drop-below');
  }
  return classes;
}

function actionButton(action, label) {
  return `<button type="button" class="bgm-row-btn" data-bgm-row-action="${action}">${label}</button>`;
}

// position: the 1-based place in the whole playlist.
export function bgmRowMarkup(track, position, music, shortcutMode) {
  const isCurrent = sameTrackIndex(music.currentId, track.index);
  const isPlaying = isCurrent && music.isPlaying;
  const classes = ['bgm-row', ...(isCurrent ? ['active'] : []), ...bgmRowDragClasses(track.index, music)];
  const source = getBgmSourceFileName(track);
  const cutTag = Array.isArray(track.range) ? '<span class="bgm-cut-tag">剪辑</span>' : '';
  const playingSign = isPlaying ? '<span class="bgm-playing-sign">▶</span>' : '';
  return `<tr class="${classes.join(' ')}" draggable="true" data-index="${escapeAttr(track.index)}">`
    + `<td class="bgm-col-index">${position}</td>`
    + `<td class="bgm-col-name">${cutTag}${playingSign}<span class="bgm-track-name">${escapeHtml(track.name)}</span></td>`
    + `<td class="bgm-col-source" title="${escapeAttr(source)}">${escapeHtml(source)}</td>`
    + `<td class="bgm-col-shortcut">${escapeHtml(bgmShortcutColumnText(track, shortcutMode))}</td>`
    + `<td class="bgm-col-actions">${actionButton('edit', '编辑')}${actionButton('copy', '复制')}`
    + `${actionButton('play', isPlaying ? '暂停' : '播放')}${actionButton('delete', '删除')}</td>`
    + '</tr>';
}
