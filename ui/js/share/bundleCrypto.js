// Opening the manifest of an enciphered bundle with the web view's crypto:
// PBKDF2-SHA-256 from the shared pass phrase, AES-GCM with the tag at the end.
import { SHARE_BUNDLE_CRYPTO_ITERATIONS } from '../shell/constants.js';
import { hasNativeInvoke, invokeNative } from '../shell/bridge.js';
import { decodeBase64ToArrayBuffer } from '../playback/nativeBytes.js';

const NO_CRYPTO_TEXT = '当前环境不支持加密导出。';

// The pass phrase is one setting of the native side, which the writer uses
// too; the page asks for it rather than keeping a copy that could differ.
async function bundlePassphrase() {
  if (!hasNativeInvoke()) throw new Error(NO_CRYPTO_TEXT);
  const passphrase = await invokeNative('get_share_bundle_passphrase');
  if (typeof passphrase !== 'string' || !passphrase) throw new Error(NO_CRYPTO_TEXT);
  return passphrase;
}

export function getShareCrypto() {
  const subtle = globalThis.crypto?.subtle;
  return subtle && typeof subtle.deriveKey === 'function' ? subtle : null;
}

export async function deriveShareBundleKey(saltBytes) {
  const subtle = getShareCrypto();
  if (!subtle) throw new Error(NO_CRYPTO_TEXT);
  const material = await subtle.importKey(
    'raw', new TextEncoder().encode(await bundlePassphrase()), 'PBKDF2', false, ['deriveKey'],
  );
  return subtle.deriveKey(
    { name: 'PBKDF2', hash: 'SHA-256', salt: saltBytes, iterations: SHARE_BUNDLE_CRYPTO_ITERATIONS },
    material,
    { name: 'AES-GCM', length: 256 },
    false,
    ['decrypt'],
  );
}

const nonEmptyText = (value) => typeof value === 'string' && value !== '';

export async function decryptShareBundleManifest(packageEnvelope) {
  const cryptoMeta = packageEnvelope?.crypto;
  if (!nonEmptyText(cryptoMeta?.salt) || !nonEmptyText(cryptoMeta?.iv) || !nonEmptyText(packageEnvelope?.manifest)) {
    throw new Error('备份包缺少可解密的关系信息。');
  }
  const salt = new Uint8Array(decodeBase64ToArrayBuffer(cryptoMeta.salt));
  const iv = new Uint8Array(decodeBase64ToArrayBuffer(cryptoMeta.iv));
  const data = new Uint8Array(decodeBase64ToArrayBuffer(packageEnvelope.manifest));
  const key = await deriveShareBundleKey(salt);
  const plain = await getShareCrypto().decrypt({ name: 'AES-GCM', iv, tagLength: 128 }, key, data);
  return JSON.parse(new TextDecoder().decode(plain));
}
