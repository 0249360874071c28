// Building an export from the selected targets: the enciphered bundle's
// manifest with its attachment list, or the plain bundle made without the
// native side.
import { SHARE_BUNDLE_MANIFEST_FORMAT_V2 } from '../shell/constants.js';
import { recorderState } from '../recorder/recorderState.js';
import { buildSoundExportPayload } from '../store/soundRecords.js';
import { getCategoryList, isBlankSlot } from '../store/library.js';
import { bgmState } from '../bgm/bgmState.js';
import { isBlobUrl } from '../shell/fileNames.js';
import { shareState, setExportBanner } from './shareState.js';
import { getShareSelectedTargets } from './shareTargets.js';
import { buildShareItemPayload } from './exportPayload.js';
import { createProgressPainter } from './progressPainter.js';

function targetItems(target) {
  if (target.type === 'bgm') return [...(bgmState.playlist ?? [])];
  if (target.type === 'recording') return [...recorderState.history];
  return (getCategoryList(target.id) ?? []).filter((slot) => slot && !isBlankSlot(slot) && slot.name);
}

// The selected targets with their items; targets without items are dropped.
export function collectShareExportGroups() {
  return getShareSelectedTargets()
    .map((target) => ({ target, items: targetItems(target) }))
    .filter((group) => group.items.length > 0);
}

// onProgress runs after each step's banner is set (the page renders there).
export async function buildShareBundlePackage(onProgress = () => {}) {
  const groups = collectShareExportGroups();
  const total = groups.reduce((sum, group) => sum + group.items.length, 0);
  shareState.exportProgressCurrent = 0;
  shareState.exportProgressTotal = total;
  const includeShortcuts = shareState.includeShortcuts !== false;
  const manifest = {
    app: 'pellow_desk',
    format: SHARE_BUNDLE_MANIFEST_FORMAT_V2,
    version: 2,
    createdAt: new Date().toISOString(),
    includeShortcuts,
    entries: [],
  };
  const attachments = [];
  const paintProgress = createProgressPainter(() => {
    setExportBanner(`正在整理导出资源 ${shareState.exportProgressCurrent}/${Math.max(1, total)}`, '');
    onProgress();
  });
  for (const { target, items } of groups) {
    const payloads = [];
    for (const item of items) {
      shareState.exportProgressCurrent += 1;
      await paintProgress();
      payloads.push(buildShareItemPayload(item, target.type, includeShortcuts, attachments));
    }
    manifest.entries.push({ id: target.id, title: target.title, type: target.type, count: payloads.length, items: payloads });
  }
  return { manifest, attachments };
}

function plainRecording(item) {
  const audioUrl = typeof item.audioUrl === 'string' ? item.audioUrl : '';
  return {
    id: item.id,
    name: item.name,
    src: item.src || item.name,
    audioUrl: isBlobUrl(audioUrl) || item.mediaPath ? '' : audioUrl,
    mediaPath: item.mediaPath || '',
    duration: item.duration || 0,
    createdAt: item.createdAt,
    sourceMode: item.sourceMode,
  };
}

export function buildShareBundle() {
  const includeShortcuts = shareState.includeShortcuts !== false;
  const entries = collectShareExportGroups().map(({ target, items }) => ({
    id: target.id,
    title: target.title,
    type: target.type,
    count: items.length,
    items: target.type === 'recording'
      ? items.map(plainRecording)
      : items.map((item) => buildSoundExportPayload(item, includeShortcuts)),
  }));
  return {
    app: 'pellow_desk',
    format: 'pellow-bundle',
    version: 1,
    createdAt: new Date().toISOString(),
    includeShortcuts,
    entries,
  };
}
