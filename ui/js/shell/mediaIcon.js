// Play and pause are drawn by the style sheet (class "media-icon"): no
// installed font has the pause glyph, and a button showing nothing while a
// sound plays looks broken. The element only carries which one it shows.
const LABELS = { play: '播放', pause: '暂停' };

export function mediaIconKind(playing) {
  return playing ? 'pause' : 'play';
}

export function setMediaIcon(element, playing) {
  if (!element) return;
  const kind = mediaIconKind(playing);
  element.classList.add('media-icon');
  element.setAttribute('data-icon', kind);
  element.setAttribute('aria-label', LABELS[kind]);
  element.textContent = '';
}

export function mediaIconMarkup(playing, extraClass = '') {
  const kind = mediaIconKind(playing);
  return `<span class="media-icon${extraClass ? ` ${extraClass}` : ''}" data-icon="${kind}" aria-label="${LABELS[kind]}"></span>`;
}
