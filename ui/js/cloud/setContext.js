// What the set-to-category modal and the management list need to know about
// a cloud id.
import { state } from '../shell/state.js';
import { getCloudItemById, findDownloadByCloudId, getDownloadItemById } from './cloudState.js';
import { getCloudUsageInfo } from './references.js';
import { categories } from '../store/categories.js';

export function resolveCloudSelectionSourceId(id) {
  const value = String(id ?? '');
  if (!value) return '';
  if (value.startsWith('usage-')) return value.slice('usage-'.length);
  const entry = getDownloadItemById(value);
  return entry ? entry.sourceCloudId : value;
}

function isSoundCategory(id) {
  return categories.some((category) => category.id === id);
}

export function getCloudSetModalContext(cloudId, usageMap = null) {
  const libraryItem = getCloudItemById(cloudId);
  const downloadEntry = findDownloadByCloudId(cloudId);
  const item = libraryItem ?? downloadEntry;
  const usageInfo = getCloudUsageInfo(cloudId, usageMap);
  const currentCategory = (isSoundCategory(state.category) && state.category)
    || item?.targetCategory || usageInfo.preferredTargetCategory || 'diy';
  return {
    cloudId,
    item,
    libraryItem,
    downloadEntry,
    displayName: item?.name || usageInfo.displayName || '未命名音效',
    currentCategory,
    usageInfo,
  };
}
