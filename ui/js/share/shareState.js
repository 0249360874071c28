// The backup page's own state. Only includeShortcuts, the export selections
// and the export folder are stored; everything else starts anew per load.
export const shareState = {
  mode: 'home',
  step: 0,
  includeShortcuts: true,
  exportSelections: {},
  exportName: '',
  exportDirectory: '',
  exportResult: '',
  exportResultType: '',
  exporting: false,
  exportCompleted: false,
  exportProgressCurrent: 0,
  exportProgressTotal: 0,
  importBundle: null,
  importAttachments: {},
  importFileName: '',
  importSelections: {},
  importMappings: {},
  importModes: {},
  importCompleted: false,
  importing: false,
  importProgressCurrent: 0,
  importProgressTotal: 0,
  dragOver: false,
  message: '',
};

// Maps keyed by ids from a bundle: no prototype, so "__proto__" is a key.
export function createIdMap() {
  return Object.create(null);
}

shareState.importAttachments = createIdMap();
shareState.importSelections = createIdMap();
shareState.importMappings = createIdMap();
shareState.importModes = createIdMap();

export function resetShareExportFeedback() {
  shareState.exportResult = '';
  shareState.exportResultType = '';
  shareState.exportCompleted = false;
  shareState.exportProgressCurrent = 0;
  shareState.exportProgressTotal = 0;
}

export function setExportBanner(text, type = '') {
  shareState.exportResult = text;
  shareState.exportResultType = type;
}
