// The store snapshot: everything the page keeps across runs, in one record
// with a fixed key order.
import { settingsState, userCenterState } from '../shell/state.js';
import { categories, cloneCategoryConfig } from './categories.js';
import { getCategoryList } from './library.js';
import { buildSoundExportPayload } from './soundRecords.js';
import { collectStateSettings } from './stateSettings.js';
import { collectSection } from './snapshotSections.js';
import { collectRecycleSection } from './recycle.js';
import { appendUnknownSections } from './unknownSections.js';
import { overflowRecordsOf } from './slotOverflow.js';
import { setOwn } from './values.js';

export const STORE_SNAPSHOT_VERSION = 1;

function collectSoundLists() {
  const lists = {};
  for (const { id } of categories) {
    const list = getCategoryList(id) ?? [];
    const records = list.map((item) => buildSoundExportPayload(item, true));
    setOwn(lists, id, records.concat(overflowRecordsOf(id)));
  }
  return lists;
}

export function collectStoreSnapshot() {
  return appendUnknownSections({
    version: STORE_SNAPSHOT_VERSION,
    state: collectStateSettings(),
    categories: categories.map((category, position) => cloneCategoryConfig(category, position)),
    soundsByCategory: collectSoundLists(),
    bgm: collectSection('bgm'),
    cloud: collectSection('cloud'),
    settings: { activeName: settingsState.activeName },
    userCenter: { activeName: userCenterState.activeName },
    recycle: collectRecycleSection(),
    recorder: collectSection('recorder'),
    share: collectSection('share'),
  });
}
