// References to the built-in clips: their asset path inside the page, the
// page-asset address, and the file in the built-in music folder on disk.
import { storeRuntime } from './storeRuntime.js';
import { builtinBgmLegacyAliases } from './builtinTables.js';
import { localFileAddress, hasControlChars, withoutTrailingSeparators } from './mediaPaths.js';
import { pageAddress } from './addresses.js';

export const BUILTIN_MUSIC_PREFIX = 'localsoundslib/music/';
const BUILTIN_ASSET_PATH = /^localsoundslib\/music\/(.+)\.mp3$/i;
const LEGACY_BGM_SOURCE = /^builtin:\/\/bgm\/(.+)$/i;
const BUNDLED_AUDIO = /\.(?:mp3|wav|ogg|m4a|flac|aac|webm)$/i;

// Base names come from records; one that could leave the clip folder is no
// built-in clip at all.
function isSafeBaseName(base) {
  return typeof base === 'string' && base !== '' && base !== '.' && base !== '..'
    && !/[\\/]/.test(base) && !hasControlChars(base);
}

export function resolveBuiltinMusicAssetPath(base) {
  return isSafeBaseName(base) ? `${BUILTIN_MUSIC_PREFIX}${base}.mp3` : '';
}

export function resolveBuiltinMusicFilePath(base) {
  const root = withoutTrailingSeparators(storeRuntime.builtinMusicRoot);
  if (!isSafeBaseName(base) || !root) return '';
  return `${root}/${base}.mp3`;
}

export function isBuiltinAssetSourceOf(src, name) {
  return typeof src === 'string' && typeof name === 'string' && name !== ''
    && src.toLowerCase() === `${BUILTIN_MUSIC_PREFIX}${name}.mp3`.toLowerCase();
}

function legacyBgmBaseName(src) {
  const match = LEGACY_BGM_SOURCE.exec(src);
  if (!match) return '';
  const id = match[1].replace(/\.[^.]*$/, '');
  return builtinBgmLegacyAliases.get(id) ?? builtinBgmLegacyAliases.get(id.toLowerCase()) ?? id;
}

export function getBuiltinAudioBaseName(item) {
  if (!item) return '';
  const src = typeof item.src === 'string' ? item.src : '';
  const asset = BUILTIN_ASSET_PATH.exec(src);
  if (asset) return asset[1];
  const legacy = legacyBgmBaseName(src);
  if (legacy) return legacy;
  const label = typeof item.sourceLabel === 'string' ? item.sourceLabel : '';
  if (label.includes('内置') || label.includes('默认')) return typeof item.name === 'string' ? item.name : '';
  return '';
}

// The page-asset address of a relative asset path, or the empty text.
export function resolveBundledAudioUrl(path) {
  if (typeof path !== 'string') return '';
  const rest = path.replace(/^\.?\//, '');
  if (!rest.includes('/') || !BUNDLED_AUDIO.test(rest)) return '';
  const encoded = rest.split('/').map((segment) => encodeURIComponent(segment)).join('/');
  try {
    return new URL(encoded, pageAddress()).href;
  } catch {
    return `./${encoded}`;
  }
}

const NO_BUILTIN_REFERENCE = Object.freeze({ baseName: '', assetPath: '', bundledUrl: '', filePath: '' });

export function resolveBuiltinAudioReference(item) {
  const baseName = getBuiltinAudioBaseName(item);
  if (!isSafeBaseName(baseName)) return { ...NO_BUILTIN_REFERENCE };
  const assetPath = resolveBuiltinMusicAssetPath(baseName);
  return {
    baseName,
    assetPath,
    bundledUrl: resolveBundledAudioUrl(assetPath),
    filePath: resolveBuiltinMusicFilePath(baseName),
  };
}

// Re-links a built-in slot or track to its clip for this run.
export function hydrateBuiltinAudioItem(item) {
  if (!item || item.mediaPath) return;
  const reference = resolveBuiltinAudioReference(item);
  if (!reference.baseName) return;
  item.src = reference.assetPath;
  if (reference.filePath) item.filePath = reference.filePath;
  const address = reference.bundledUrl || localFileAddress(item.filePath);
  if (address) item.audioUrl = address;
}
