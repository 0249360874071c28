// What a new installation stores for the sections that other parts of the
// page own (music, cloud, recorder, share) while those parts have not taken
// their section over.
import { categories } from './categories.js';
import { setOwn } from './values.js';

function defaultBgmSection() {
  return { mode: 0, volume: 37, playlist: [] };
}

function defaultCloudSection() {
  return {
    activeCategory: 'hot',
    filterTag: 'all',
    sortBy: 'hot',
    downloadFilter: 'all',
    downloadSort: 'recent',
    volume: 58,
    libraryMeta: {},
    downloads: [],
    downloadedIds: [],
  };
}

function defaultRecorderSection() {
  return {
    sourceMode: 'mic',
    importCategory: 'diy',
    settings: { channelCount: 1, sampleRate: 44100, bitrate: 128000, deviceId: 'default' },
    history: [],
  };
}

// Every category and the playlist are selected for export, recordings not.
function defaultShareSection() {
  const exportSelections = {};
  for (const category of categories) setOwn(exportSelections, category.id, true);
  setOwn(exportSelections, 'bgm', true);
  setOwn(exportSelections, 'recordings', false);
  return { includeShortcuts: true, exportSelections, exportDirectory: '' };
}

export const sectionDefaults = Object.freeze({
  bgm: defaultBgmSection,
  cloud: defaultCloudSection,
  recorder: defaultRecorderSection,
  share: defaultShareSection,
});
