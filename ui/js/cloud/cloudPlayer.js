// The preview player of the cloud pages, playing through the cloud media element.
import { dom } from '../shell/dom.js';
import { state } from '../shell/state.js';
import { escapeHtml, escapeAttr } from '../shell/escape.js';
import { formatBgmTime } from '../shell/timeFormat.js';
import { scheduleAppStoreSave } from '../shell/pageHooks.js';
import { resolveCloudOriginUrl } from '../store/cloudReferences.js';
import { cloudAudio, setElementVolume } from '../playback/mediaElements.js';
import { resolveManagedPlaybackSourceUrl, resolveCloudStorageKind } from '../playback/itemSources.js';
import { cloudState, getCloudCurrentItem, getCloudItemById, getDownloadItemById } from './cloudState.js';
import { getVisibleCloudItems } from './visibleItems.js';
import { previewStartStalls } from './cloudPreviewStart.js';
import { mediaIconMarkup } from '../shell/mediaIcon.js';

// A failed preview says so in the player's name until the next preview.
function playerName() {
  const name = getCloudCurrentItem()?.name || '';
  if (cloudState.previewError) return name ? `${cloudState.previewError} (${name})` : cloudState.previewError;
  return name || '未在试听云端音效';
}

function progressPercent() {
  if (!(cloudState.duration > 0)) return 0;
  return Math.min(100, (cloudState.currentTime / cloudState.duration) * 100);
}

function timeText() {
  return `${formatBgmTime(cloudState.currentTime)}/${formatBgmTime(cloudState.duration)}`;
}

export function renderCloudPlayer(variant = 'cloud') {
  const extra = variant === 'download' ? ' download-player' : '';
  return `<div class="cloud-player${extra}" data-cloud-player>
    <button type="button" data-cloud-action="player-prev">◀◀</button>
    <button type="button" data-cloud-action="player-toggle" data-cloud-player-toggle class="${cloudState.isPlaying ? 'active' : ''}">${mediaIconMarkup(cloudState.isPlaying)}</button>
    <button type="button" data-cloud-action="player-next">▶▶</button>
    <span class="cloud-player-name${cloudState.previewError ? ' error' : ''}" data-cloud-player-name>${escapeHtml(playerName())}</span>
    <span class="cloud-player-time" data-cloud-player-time>${timeText()}</span>
    <div class="cloud-player-progress" data-cloud-player-progress><span style="width:${progressPercent()}%"></span></div>
    <label class="cloud-player-volume">试听音量
      <input type="range" min="0" max="100" step="1" value="${escapeAttr(cloudState.volume)}" data-cloud-volume></label>
  </div>`;
}

function playerRoots() {
  return [dom.cloudWrap, dom.downloadWrap].filter((root) => root && typeof root.querySelectorAll === 'function');
}

function updateRows(root) {
  for (const row of root.querySelectorAll('[data-cloud-row]')) {
    const id = row.getAttribute('data-cloud-row');
    const playing = cloudState.isPlaying && cloudState.currentId === id;
    row.classList.toggle('playing', playing);
    const mark = row.querySelector('.cloud-play-mark');
    if (mark) mark.textContent = playing ? '▶' : '';
    const button = row.querySelector('.cloud-play-btn');
    if (button) button.textContent = playing ? '暂停' : '试听';
  }
}

function updateDownloadRows(root) {
  for (const row of root.querySelectorAll('[data-download-row]')) {
    const id = row.getAttribute('data-download-row');
    row.classList.toggle('active', cloudState.currentId === id);
    const button = row.querySelector('.download-play-btn');
    if (!button) continue;
    const playing = cloudState.isPlaying && cloudState.currentId === id;
    button.textContent = playing ? '暂停试听' : '试听';
    button.classList.toggle('active', playing);
  }
}

export function updateCloudPlayer() {
  for (const root of playerRoots()) {
    for (const player of root.querySelectorAll('[data-cloud-player]')) {
      const name = player.querySelector('[data-cloud-player-name]');
      name.textContent = playerName();
      name.classList.toggle('error', Boolean(cloudState.previewError));
      player.querySelector('[data-cloud-player-time]').textContent = timeText();
      player.querySelector('[data-cloud-player-progress] span').style.width = `${progressPercent()}%`;
      const toggle = player.querySelector('[data-cloud-player-toggle]');
      toggle.innerHTML = mediaIconMarkup(cloudState.isPlaying);
      toggle.classList.toggle('active', cloudState.isPlaying);
    }
    updateRows(root);
    updateDownloadRows(root);
  }
}

function entryOf(item) {
  return cloudState.downloads.find((entry) => entry.sourceCloudId === item.id || entry.id === item.id) ?? null;
}

function emptyPlayer() {
  cloudState.previewError = '';
  cloudState.currentId = null;
  cloudState.currentTime = 0;
  cloudState.duration = 0;
  cloudState.isPlaying = false;
  cloudAudio.pause();
  cloudAudio.removeAttribute('src');
  cloudAudio.load();
}

async function managedSource(entry, item) {
  const fallbackUrl = resolveCloudOriginUrl(entry) || item.audioUrl || '';
  try {
    return await resolveManagedPlaybackSourceUrl(entry, { kind: resolveCloudStorageKind(entry, 'sound'), fallbackUrl });
  } catch (error) {
    console.warn('resolve cloud playback url failed', error);
    return '';
  }
}

// Each load takes a token; a load whose source arrives after a later choice
// is dropped, so the last choice wins.
let loadToken = 0;

// The preview stops and the player shows why; the item stays current.
function failPreview(reason) {
  cloudState.isPlaying = false;
  cloudState.previewError = `云端试听失败：${reason}`;
  cloudAudio.pause();
  // Let go of the request still waiting on the server.
  cloudAudio.removeAttribute('src');
  cloudAudio.load();
  updateCloudPlayer();
}

export async function syncCloudCurrent(item, shouldPlay = true) {
  loadToken += 1;
  const token = loadToken;
  cloudState.previewError = '';
  if (!item) {
    emptyPlayer();
    updateCloudPlayer();
    return;
  }
  cloudState.currentId = item.id;
  cloudState.currentTime = 0;
  cloudState.duration = Number(item.duration) || 0;
  const entry = entryOf(item);
  let source = (entry && resolveCloudOriginUrl(entry)) || resolveCloudOriginUrl(item) || item.audioUrl || '';
  if (entry) {
    const managed = await managedSource(entry, item);
    if (token !== loadToken) return;
    if (managed) source = managed;
  }
  cloudAudio.src = source;
  setElementVolume(cloudAudio, cloudState.volume / 100);
  try {
    cloudAudio.currentTime = 0;
  } catch {
    // no media loaded yet; it starts at 0 anyway
  }
  updateCloudPlayer();
  if (shouldPlay) {
    const started = cloudAudio.play();
    previewStartStalls(cloudAudio).then((stalled) => {
      if (!stalled || token !== loadToken) return;
      console.warn('cloud preview did not start within the stall limit', source);
      failPreview('服务器没有响应');
    });
    try {
      await started;
    } catch (error) {
      console.warn('cloud preview play refused', error);
    }
  }
}

// The list the player steps through on the current route.
function routeItems() {
  return state.route === 'download-sounds' ? cloudState.downloads : getVisibleCloudItems();
}

export function toggleCloudPlayer() {
  const current = getCloudCurrentItem();
  if (current && cloudState.isPlaying) {
    cloudAudio.pause();
    return;
  }
  const item = current ?? routeItems()[0] ?? cloudState.downloads[0] ?? null;
  if (item) syncCloudCurrent(item, true);
}

export function stepCloudPlayer(step) {
  const items = routeItems();
  if (!items.length) return;
  const index = Math.max(0, items.findIndex((item) => item.id === cloudState.currentId));
  const next = items[(index + step + items.length) % items.length];
  syncCloudCurrent(next, true);
}

// "试听" of a row or the popover: pause the playing item, else play it.
export function previewCloudItem(id) {
  if (cloudState.currentId === id && cloudState.isPlaying) {
    cloudAudio.pause();
    return;
  }
  const item = getCloudItemById(id) ?? getDownloadItemById(id);
  if (item) syncCloudCurrent(item, true);
}

export function seekCloudPlayer(fraction) {
  if (!(cloudState.duration > 0)) return;
  const target = Math.min(cloudState.duration, Math.max(0, fraction * cloudState.duration));
  try {
    cloudAudio.currentTime = target;
  } catch (error) {
    console.warn('cloud preview seek failed', error);
  }
}

export function setCloudPreviewVolume(value) {
  const volume = Math.min(100, Math.max(0, Math.round(Number(value) || 0)));
  cloudState.volume = volume;
  setElementVolume(cloudAudio, volume / 100);
  scheduleAppStoreSave();
}

export function bindCloudAudioEvents() {
  cloudAudio.addEventListener('play', () => {
    cloudState.isPlaying = true;
    updateCloudPlayer();
  });
  for (const name of ['pause', 'ended']) {
    cloudAudio.addEventListener(name, () => {
      cloudState.isPlaying = false;
      updateCloudPlayer();
    });
  }
  cloudAudio.addEventListener('loadedmetadata', () => {
    if (Number.isFinite(cloudAudio.duration) && cloudAudio.duration > 0) cloudState.duration = cloudAudio.duration;
    updateCloudPlayer();
  });
  cloudAudio.addEventListener('timeupdate', () => {
    cloudState.currentTime = cloudAudio.currentTime || 0;
    if (Number.isFinite(cloudAudio.duration) && cloudAudio.duration > 0) cloudState.duration = cloudAudio.duration;
    updateCloudPlayer();
  });
  cloudAudio.addEventListener('playing', () => {
    if (!cloudState.previewError) return;
    cloudState.previewError = '';
    updateCloudPlayer();
  });
  cloudAudio.addEventListener('error', () => {
    console.warn('cloud preview error', cloudAudio.error);
    // A player let go of its source has nothing to report.
    if (!cloudAudio.getAttribute('src') || cloudState.currentId === null) return;
    cloudState.isPlaying = false;
    cloudState.previewError = '云端试听失败：音效无法播放';
    updateCloudPlayer();
  });
}
