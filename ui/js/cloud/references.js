// Slots and music tracks that point at cloud sounds, and how often each cloud
// sound is used.
import { getCategoryTitle } from '../shell/categoryTitle.js';
import { extractCloudSourceId, isCloudBackedItem } from '../store/cloudReferences.js';
import { bgmState } from '../bgm/bgmState.js';
import { soundsByCategory } from '../store/library.js';

export function collectCloudReferenceEntries() {
  const entries = [];
  const library = soundsByCategory;
  for (const categoryId of Object.keys(library)) {
    for (const item of library[categoryId] || []) {
      if (item && isCloudBackedItem(item)) entries.push({ item, sourceType: 'sound', categoryId });
    }
  }
  for (const track of bgmState.playlist || []) {
    if (track && isCloudBackedItem(track)) entries.push({ item: track, sourceType: 'bgm', categoryId: 'bgm' });
  }
  return entries;
}

function emptyUsage(cloudId) {
  return { cloudId, displayName: '', usageCount: 0, locations: [], details: [], preferredTargetCategory: 'diy' };
}

export function buildCloudUsageMap() {
  const map = new Map();
  for (const reference of collectCloudReferenceEntries()) {
    const cloudId = extractCloudSourceId(reference.item);
    let info = map.get(cloudId);
    const first = !info;
    if (!info) {
      info = emptyUsage(cloudId);
      info.displayName = String(reference.item.name ?? '').trim() || '未命名';
      map.set(cloudId, info);
    }
    const isTrack = reference.sourceType === 'bgm';
    const targetLabel = isTrack ? '背景音乐' : getCategoryTitle(reference.categoryId);
    const itemName = String(reference.item.name ?? '');
    const label = `${targetLabel} - ${itemName}`;
    info.usageCount += 1;
    info.locations.push(label);
    info.details.push({ sourceType: reference.sourceType, categoryId: reference.categoryId, targetLabel, itemName, label });
    if (!isTrack) info.preferredTargetCategory = reference.categoryId;
    else if (first) info.preferredTargetCategory = 'bgm';
  }
  return map;
}

export function getCloudUsageInfo(cloudId, usageMap = null) {
  if (!cloudId) return emptyUsage(cloudId ?? '');
  const map = usageMap ?? buildCloudUsageMap();
  return map.get(cloudId) ?? emptyUsage(cloudId);
}
