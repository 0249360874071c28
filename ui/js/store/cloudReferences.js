// How slots refer to cloud sounds ("cloud://" + id) and which remote address
// a cloud-backed slot came from. The cloud library itself answers for ids it
// knows through the resolveCloudIdOriginUrl hook.
import { pageHooks } from '../shell/pageHooks.js';
import { isRemoteAddress } from './addresses.js';
import { asText } from './values.js';

const CLOUD_SOURCE = /^cloud:\/\/(.+)$/i;

export function extractCloudSourceId(item) {
  const own = asText(item?.sourceCloudId).trim();
  if (own) return own;
  const match = CLOUD_SOURCE.exec(asText(item?.src).trim());
  return match ? match[1].trim() : '';
}

export function isCloudBackedItem(item) {
  return extractCloudSourceId(item) !== '';
}

// The item's own origin when remote; else, for a cloud id, the address the
// cloud library knows for it; else the item's own address when remote.
export function resolveCloudOriginUrl(item) {
  if (!item) return '';
  if (isRemoteAddress(item.originAudioUrl)) return item.originAudioUrl.trim();
  const cloudId = extractCloudSourceId(item);
  if (cloudId) {
    const known = asText(pageHooks.resolveCloudIdOriginUrl(cloudId));
    if (isRemoteAddress(known)) return known.trim();
  }
  if (isRemoteAddress(item.audioUrl)) return item.audioUrl.trim();
  return '';
}
