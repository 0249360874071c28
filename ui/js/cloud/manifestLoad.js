// Finds the scrambled manifest: the native reader first, then the page's own
// neighbourhood.
import { hasNativeInvoke, invokeNative } from '../shell/bridge.js';
import { xorDecrypt } from './xorDecrypt.js';

const FETCH_PATHS = [
  './manifest.encrypted',
  '../docs/manifest.encrypted',
  './docs/manifest.encrypted',
  '/docs/manifest.encrypted',
  'docs/manifest.encrypted',
];

async function fromNative(key) {
  if (!hasNativeInvoke()) return null;
  try {
    const answer = await invokeNative('read_cloud_manifest_encrypted');
    const text = xorDecrypt(answer === null || answer === undefined ? '' : String(answer), key);
    if (!text) return null;
    const manifest = JSON.parse(text);
    console.log('Successfully loaded encrypted manifest from native command');
    return manifest;
  } catch (error) {
    console.warn('Failed to load from native command:', error);
    return null;
  }
}

// The page's own asset server answers a missing file with the start page;
// only a successful answer that is not a page can be the manifest.
function isManifestAnswer(response) {
  if (!response.ok) return false;
  const type = String(response.headers.get('Content-Type') ?? '').toLowerCase();
  return !type.includes('html');
}

async function fromPath(path, key) {
  try {
    const response = await fetch(path);
    if (!isManifestAnswer(response)) return null;
    const text = xorDecrypt(await response.text(), key);
    if (!text) return null;
    return JSON.parse(text);
  } catch {
    return null;
  }
}

export async function loadCloudManifest() {
  const ENCRYPTION_KEY = 'pellow-cloud-2024-key01';
  try {
    const native = await fromNative(ENCRYPTION_KEY);
    if (native !== null) return native;
    for (const path of FETCH_PATHS) {
      const manifest = await fromPath(path, ENCRYPTION_KEY);
      if (manifest !== null) {
        console.log(`Successfully loaded encrypted manifest from: ${path}`);
        return manifest;
      }
    }
    console.error('Failed to load manifest from all paths');
    return null;
  } catch (error) {
    console.error('Failed to load manifest:', error);
    return null;
  }
}
