// The "share" part of the store snapshot: the shortcut choice, the export
// selections and the export folder.
import { registerSnapshotSection } from '../store/snapshotSections.js';
import { shareState, createIdMap } from './shareState.js';
import { syncShareExportSelections } from './shareTargets.js';

function collectShareSection() {
  return {
    includeShortcuts: shareState.includeShortcuts !== false,
    exportSelections: { ...syncShareExportSelections() },
    exportDirectory: shareState.exportDirectory,
  };
}

function restoreShareSection(stored) {
  const source = stored !== null && typeof stored === 'object' ? stored : {};
  if (typeof source.includeShortcuts === 'boolean') shareState.includeShortcuts = source.includeShortcuts;
  const selections = Object.assign(createIdMap(), shareState.exportSelections);
  const storedSelections = source.exportSelections;
  if (storedSelections !== null && typeof storedSelections === 'object') {
    for (const [id, value] of Object.entries(storedSelections)) {
      if (typeof value === 'boolean') selections[id] = value;
    }
  }
  shareState.exportSelections = selections;
  if (typeof source.exportDirectory === 'string' && source.exportDirectory.trim()) {
    shareState.exportDirectory = source.exportDirectory;
  }
  syncShareExportSelections();
}

export function registerShareSnapshotSection() {
  registerSnapshotSection('share', { collect: collectShareSection, restore: restoreShareSection });
}
