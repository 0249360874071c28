// Element table of the page skeleton: element id "search-input" gives the key
// "searchInput". Only elements the skeleton has are in the table.

const SHELL_IDS = [
  'app-wrapper', 'head-title', 'account-box', 'theme-picker-btn', 'theme-dropdown',
  'head-pin-btn', 'head-pin-icon', 'win-minimize', 'win-toggle', 'win-close',
  'search-input', 'search-trigger', 'search-panel', 'sidebar-top', 'sidebar-setting',
];

const SOUNDS_PAGE_IDS = [
  'category-tabs', 'sounds-grid', 'menu-state', 'menu-add-empty', 'overflow-tip',
  'volume-range', 'volume-value', 'volume-label', 'shortcut-mode-btn',
  'quick-edit-toggle-input', 'quick-edit-switch-label', 'loop-toggle-input',
  'loop-switch-label', 'play-pause-btn', 'play-pause-icon', 'playing-time',
  'playing-tag', 'process-current',
];

const PAGE_CONTAINER_IDS = [
  'cloud-wrap', 'download-wrap', 'user-wrap', 'recorder-wrap', 'share-wrap',
  'settings-menu', 'settings-panel',
];

const BGM_PAGE_IDS = [
  'bgm-wrap', 'bgm-top-text', 'bgm-table-wrap', 'bgm-table-body', 'bgm-import-files',
  'bgm-import-folder', 'bgm-search-download', 'bgm-search-input', 'bgm-file-input',
  'bgm-folder-input', 'bgm-clear-all', 'bgm-play-toggle', 'bgm-current-name',
  'bgm-current-time', 'bgm-process-wrap', 'bgm-process-current', 'bgm-volume',
  'bgm-mode-btn', 'bgm-status-text',
];

const FLOATING_IDS = [
  'editor-mask', 'editor-drawer', 'sound-file-input', 'share-package-input', 'sound-context-menu', 'toast-container',
  'category-manage-modal', 'category-manage-overlay', 'category-manage-close',
  'category-manage-body',
];

// The editor drawer's content, drawn by the editor module.
export const EDITOR_CONTENT_IDS = Object.freeze([
  'editor-title', 'editor-subtitle', 'editor-close',
  'editor-tabs', 'editor-copy', 'editor-clear', 'editor-delete', 'editor-save',
  'edit-name-counter', 'field-name', 'field-use-part', 'field-use-global', 'field-has-cut',
  'field-fade-in', 'field-speed', 'field-sound-vol', 'edit-name', 'edit-bg-color',
  'edit-text-color', 'editor-preview-icon', 'editor-replace-file', 'editor-reset-sound',
  'edit-part-shortcut', 'edit-global-shortcut', 'capture-part-shortcut',
  'capture-global-shortcut', 'clear-part-shortcut', 'clear-global-shortcut',
  'shortcut-capture-tip', 'edit-use-part', 'edit-use-global', 'edit-has-cut',
  'edit-fade-in', 'edit-fade-in-time', 'edit-fade-in-time-range', 'cut-summary',
  'editor-cut-time-format', 'edit-cut-start', 'edit-cut-end', 'edit-cut-start-range',
  'edit-cut-end-range', 'preview-cut-sound', 'clear-cut-sound', 'editor-wave-reload',
  'wave-fold-toggle', 'wave-fold-arrow', 'wave-fold-hint', 'wave-fold-spinner',
  'wave-fold-body', 'preview-style-btn', 'editor-wave-source', 'editor-wave-status',
  'editor-wave-track', 'editor-wave-canvas', 'editor-wave-selection',
  'editor-wave-start-handle', 'editor-wave-end-handle', 'editor-wave-playhead',
  'editor-wave-start-label', 'editor-wave-end-label', 'editor-wave-middle-label',
  'editor-wave-max-label', 'editor-preview-play', 'editor-preview-progress',
  'editor-preview-progress-current', 'editor-preview-progress-thumb',
  'editor-preview-time', 'editor-base-meta', 'edit-speed', 'edit-use-speed',
  'edit-speed-range', 'edit-sound-vol', 'edit-use-sound-vol', 'edit-sound-vol-range',
  'editor-shortcut-mode-pill',
]);

export const DOM_ELEMENT_IDS = Object.freeze([
  ...SHELL_IDS,
  ...SOUNDS_PAGE_IDS,
  ...PAGE_CONTAINER_IDS,
  ...BGM_PAGE_IDS,
  ...FLOATING_IDS,
  ...EDITOR_CONTENT_IDS,
]);

export function domKeyFromId(id) {
  return id.replace(/-([a-z0-9])/g, (_, letter) => letter.toUpperCase());
}

export const dom = {};

// Fills the table from the document; run once when the page script starts.
export function collectDomElements(doc = globalThis.document) {
  for (const key of Object.keys(dom)) delete dom[key];
  if (!doc) return dom;
  for (const id of DOM_ELEMENT_IDS) {
    const element = doc.getElementById(id);
    if (element) dom[domKeyFromId(id)] = element;
  }
  return dom;
}
