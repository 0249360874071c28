// Rows of the management modal: every completed download, then every cloud
// sound still used by a slot or track without one; and the slots and tracks
// that use a cloud sound.
import { extractCloudSourceId } from '../store/cloudReferences.js';
import { cloudState, getDownloadItemById } from './cloudState.js';
import { buildCloudUsageMap } from './references.js';
import { bgmState } from '../bgm/bgmState.js';
import { soundsByCategory } from '../store/library.js';

export const USAGE_PREFIX = 'usage-';

export function buildManageRows(usageMap = buildCloudUsageMap()) {
  const rows = [];
  const covered = new Set();
  for (const entry of cloudState.downloads) {
    if (entry.downloadStatus !== 'completed') continue;
    const usage = usageMap.get(entry.sourceCloudId);
    covered.add(entry.sourceCloudId);
    rows.push({
      id: entry.id,
      sourceCloudId: entry.sourceCloudId,
      name: entry.name,
      importedCount: usage?.usageCount > 0 ? usage.usageCount : Number(entry.importedCount) || 0,
      locations: usage?.locations ?? [],
      audioUrl: entry.audioUrl,
      filePath: entry.filePath,
      mediaPath: entry.mediaPath,
      duration: entry.duration,
      sourceLabel: entry.sourceLabel,
      fromDownloads: true,
    });
  }
  for (const [cloudId, usage] of usageMap) {
    if (!cloudId || covered.has(cloudId)) continue;
    rows.push({
      id: `${USAGE_PREFIX}${cloudId}`,
      sourceCloudId: cloudId,
      name: usage.displayName || '未命名',
      importedCount: usage.usageCount,
      locations: usage.locations,
      audioUrl: '',
      filePath: '',
      mediaPath: '',
      duration: 0,
      sourceLabel: '云端音效',
      fromDownloads: false,
    });
  }
  return rows;
}

// The page of rows shown, kept within the pages there are.
export function manageRowsPage(rows = buildManageRows()) {
  const size = cloudState.managePageSize || 100;
  const pages = Math.max(1, Math.ceil(rows.length / size));
  const page = Math.min(Math.max(1, cloudState.managePage || 1), pages);
  return { rows: rows.slice((page - 1) * size, page * size), page, pages, total: rows.length };
}

// Slots (with their category and 1-based position) and tracks that refer
// to the cloud id.
export function findCloudUses(cloudId) {
  const slots = [];
  const library = soundsByCategory;
  for (const categoryId of Object.keys(library)) {
    (library[categoryId] || []).forEach((slot, i) => {
      if (slot && extractCloudSourceId(slot) === cloudId) slots.push({ categoryId, position: i + 1, slot });
    });
  }
  const tracks = (bgmState.playlist || []).filter((track) => track && extractCloudSourceId(track) === cloudId);
  return { slots, tracks };
}

// The item a row stands for: its download entry, or a record of the first
// slot (else track) that uses the sound.
export function manageRowRecord(rowId) {
  const id = String(rowId ?? '');
  if (!id.startsWith(USAGE_PREFIX)) {
    const entry = getDownloadItemById(id);
    return entry ? { record: entry, cloudId: entry.sourceCloudId } : null;
  }
  const cloudId = id.slice(USAGE_PREFIX.length);
  const { slots, tracks } = findCloudUses(cloudId);
  const source = slots[0]?.slot ?? tracks[0];
  if (!source) return null;
  return {
    cloudId,
    record: {
      id: cloudId,
      sourceCloudId: cloudId,
      src: `cloud://${cloudId}`,
      name: source.name,
      audioUrl: source.audioUrl,
      originAudioUrl: source.originAudioUrl,
      mediaPath: source.mediaPath,
      filePath: source.filePath,
      duration: Number(source.duration) || 0,
    },
  };
}
