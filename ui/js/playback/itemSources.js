// Which address a slot or track plays from. Order: the file on disk read into
// memory (data URL, else blob URL), a cloud item fetched again when its file
// is gone, then the item's remote or own address, then a generated tone.
import { pageHooks } from '../shell/pageHooks.js';
import { resolveMediaAudioUrl } from '../store/mediaPaths.js';
import { resolveBundledAudioUrl, hydrateBuiltinAudioItem } from '../store/builtinAudio.js';
import { readPlayableUrlFromFilePath, ensureBlobAudioUrlFromFilePath, forgetRefusedBlobUrl } from './sourceCaches.js';
import { streamedFileUrlFor, setElementSource } from './streamedFiles.js';
import { createDemoAudioUrl } from './demoTone.js';
import { itemFilePath, cloudOriginUrl, isCloudBacked, builtinReference } from './libraryAccess.js';

const KEPT_URL = /^(?:blob:|data:|https?:|file:)/i;
const SOUND_SRC_URL = /^(?:blob:|data:|https?:|file:|builtin:)/i;
const TRACK_SRC_URL = /^(?:data:|https?:|file:)/i;

function text(value) {
  return typeof value === 'string' ? value.trim() : '';
}

function choose(item, url) {
  item.audioUrl = url;
  return url;
}

// Steps shared by sounds and tracks; '' when none of them picks an address.
function pickOwnUrl(item) {
  hydrateBuiltinAudioItem(item);
  const builtin = builtinReference(item);
  if (builtin.baseName) {
    if (builtin.assetPath) item.src = builtin.assetPath;
    if (!text(item.filePath) && builtin.filePath) item.filePath = builtin.filePath;
    if (builtin.bundledUrl) return builtin.bundledUrl;
  }
  const audioUrl = text(item.audioUrl);
  if (KEPT_URL.test(audioUrl)) return audioUrl;
  const localUrl = text(resolveMediaAudioUrl(item));
  if (localUrl) {
    if (!text(item.filePath)) item.filePath = itemFilePath(item);
    return localUrl;
  }
  const origin = cloudOriginUrl(item);
  if (origin) {
    item.originAudioUrl = origin;
    return origin;
  }
  if (audioUrl) return audioUrl;
  return text(resolveBundledAudioUrl(item.src || ''));
}

// The sound's own address without reading any file; stored in audioUrl.
export function ensureSoundAudioUrl(sound) {
  if (!sound) return '';
  const own = pickOwnUrl(sound);
  if (own) return choose(sound, own);
  const src = text(sound.src);
  if (SOUND_SRC_URL.test(src)) return choose(sound, src);
  if (sound.name) return choose(sound, createDemoAudioUrl((Math.abs(Math.trunc(Number(sound.index) || 0)) % 9) + 1, 3));
  return '';
}

export function ensureBgmAudioUrl(track) {
  if (!track) return '';
  const own = pickOwnUrl(track);
  if (own) return choose(track, own);
  if (track.demo) return choose(track, createDemoAudioUrl(Number(track.demoSeed) || 1, 8));
  const src = text(track.src);
  if (TRACK_SRC_URL.test(src)) return choose(track, src);
  return '';
}

// A long file streamed from the media server; else a data URL (a blob URL
// for a large file), else blob URL of the item's file read as bytes; ''
// when none can be made. The streamed address holds a secret of this run and
// is never stored in the item.
async function localFileUrl(item, path, failureTag, preferredUrl, behindGainStage = false) {
  const streamed = await streamedFileUrlFor(path, { behindGainStage });
  if (streamed) return streamed;
  const memoryUrl = await readPlayableUrlFromFilePath(path);
  if (memoryUrl) return choose(item, memoryUrl);
  try {
    const blobUrl = await ensureBlobAudioUrlFromFilePath(path, { afterDataUrlMiss: true });
    if (blobUrl) return choose(item, blobUrl);
  } catch (error) {
    console.warn(failureTag, { name: item.name, path, preferredUrl, error });
  }
  return '';
}

export async function resolvePlaybackSourceUrl(item, preferredUrl = '', { behindGainStage = false } = {}) {
  if (!item) return preferredUrl || '';
  const path = itemFilePath(item);
  if (path) {
    const url = await localFileUrl(item, path, 'resolve playback blob url failed', preferredUrl, behindGainStage);
    if (url) return url;
  }
  return preferredUrl || text(item.audioUrl) || '';
}

// The media kind a re-downloaded cloud file is filed under.
export function resolveCloudStorageKind(item, kind) {
  const mediaPath = text(item?.mediaPath);
  if (mediaPath.startsWith('bgm/')) return 'bgm';
  if (mediaPath.startsWith('recordings/')) return 'recording';
  if (mediaPath.startsWith('sounds/')) return 'sound';
  if (item?.targetCategory === 'bgm') return 'bgm';
  return kind;
}

// options.behindGainStage: the player will play it through its gain stage.
export async function resolveManagedPlaybackSourceUrl(item, options = {}) {
  if (!item) return '';
  const kind = options.kind || 'sound';
  const fallback = cloudOriginUrl(item) || text(options.fallbackUrl);
  const path = itemFilePath(item);
  if (path) {
    const url = await localFileUrl(item, path, 'resolve managed playback blob url failed', fallback, Boolean(options.behindGainStage));
    if (url) return url;
  }
  if (isCloudBacked(item) && fallback && options.autoRestoreLocal !== false) {
    try {
      const savedPath = text(await pageHooks.redownloadCloudItemToLocal(item, resolveCloudStorageKind(item, kind), fallback));
      if (savedPath) {
        if (itemFilePath(item) !== savedPath) item.filePath = savedPath;
        return resolvePlaybackSourceUrl(item, fallback, { behindGainStage: Boolean(options.behindGainStage) });
      }
    } catch (error) {
      console.warn('auto restore cloud item without local file failed', { name: item.name, cloudId: item.sourceCloudId || item.src, fallback, error });
    }
  }
  if (fallback) return fallback;
  // The file (if any) was just tried; only the item's own address is left.
  return path ? text(item.audioUrl) : resolvePlaybackSourceUrl(item);
}

// The one retry after a refused play: the file's blob URL, unless that is
// the address that was just refused. A refused blob of the file is made anew.
export async function recoverAudioElementSourceFromFile(item, element, avoidUrl) {
  const path = itemFilePath(item);
  if (!path) return '';
  forgetRefusedBlobUrl(path, element.getAttribute('src'));
  const blobUrl = await ensureBlobAudioUrlFromFilePath(path);
  if (!blobUrl || blobUrl === avoidUrl) return '';
  item.audioUrl = blobUrl;
  setElementSource(element, blobUrl);
  element.load();
  return blobUrl;
}
