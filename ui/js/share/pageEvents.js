// Clicks (through the body's delegated handler), changes, dragged files and
// the hidden file input of the backup page.
import { addBodyClickRoute } from '../shell/bodyClicks.js';
import { dom } from '../shell/dom.js';
import { scheduleAppStoreSave, pageHooks } from '../shell/pageHooks.js';
import { SHARE_IMPORT_MODE_REPLACE, SHARE_IMPORT_MODE_APPEND } from '../shell/constants.js';
import { shareState, resetShareExportFeedback } from './shareState.js';
import { openShareMode, goShareStep, goShareHome, resetCurrentModeFeedback } from './flowControl.js';
import { chooseShareExportDirectory, triggerBundleDownload } from './exportFlow.js';
import { applyImportedBundle } from './importRun.js';
import { loadShareBundleFile } from './bundleLoad.js';
import { resetShareImportFeedback } from './importMapping.js';

const render = () => pageHooks.renderSharePage();

function chooseImportFile() {
  dom.sharePackageInput?.click();
}

const actions = {
  'back-home': goShareHome,
  'next-step': () => goShareStep(1),
  'prev-step': () => goShareStep(-1),
  'choose-export-directory': chooseShareExportDirectory,
  'confirm-export': triggerBundleDownload,
  'choose-import-file': chooseImportFile,
  'confirm-import': applyImportedBundle,
};

function runAction(element) {
  if (element.disabled) return;
  const action = element.getAttribute('data-share-action');
  if (Object.hasOwn(actions, action)) actions[action]();
}

addBodyClickRoute(13, '[data-share-mode]', (element) => openShareMode(element.getAttribute('data-share-mode')));
addBodyClickRoute(13, '[data-share-action]', runAction);

function afterImportChoice() {
  resetShareImportFeedback();
  scheduleAppStoreSave();
  render();
}

function handleChange(event) {
  const input = event.target;
  if (!input || typeof input.getAttribute !== 'function') return;
  if (input.hasAttribute('data-share-export')) {
    shareState.exportSelections[input.getAttribute('data-share-export')] = Boolean(input.checked);
    resetShareExportFeedback();
    scheduleAppStoreSave();
    render();
  } else if (input.name === 'share-shortcuts' || input.name === 'import-shortcuts') {
    shareState.includeShortcuts = input.value === 'yes';
    resetCurrentModeFeedback();
    scheduleAppStoreSave();
    render();
  } else if (input.hasAttribute('data-share-import-select')) {
    shareState.importSelections[input.getAttribute('data-share-import-select')] = Boolean(input.checked);
    afterImportChoice();
  } else if (input.hasAttribute('data-share-import-target')) {
    shareState.importMappings[input.getAttribute('data-share-import-target')] = input.value;
    afterImportChoice();
  } else if (input.hasAttribute('data-share-import-mode')) {
    shareState.importModes[input.getAttribute('data-share-import-mode')] = input.value === SHARE_IMPORT_MODE_REPLACE
      ? SHARE_IMPORT_MODE_REPLACE
      : SHARE_IMPORT_MODE_APPEND;
    afterImportChoice();
  }
}

const hasFiles = (event) => Array.from(event.dataTransfer?.types ?? []).includes('Files');

function handleDragOver(event) {
  if (!hasFiles(event)) return;
  event.preventDefault();
  if (!shareState.dragOver) {
    shareState.dragOver = true;
    render();
  }
}

function handleDragLeave(event) {
  const container = event.currentTarget;
  if (event.relatedTarget && container.contains(event.relatedTarget)) return;
  if (!shareState.dragOver) return;
  shareState.dragOver = false;
  render();
}

function handleDrop(event) {
  const file = event.dataTransfer?.files?.[0];
  if (!file) return;
  event.preventDefault();
  shareState.dragOver = false;
  loadShareBundleFile(file);
}

async function handleFileInput(event) {
  const input = event.target;
  const file = input.files?.[0];
  if (!file) return;
  try {
    await loadShareBundleFile(file);
  } finally {
    input.value = '';
  }
}

const bound = new WeakSet();

// Bound once per element, on the first render of the page.
export function bindSharePageEvents(container) {
  if (!bound.has(container)) {
    bound.add(container);
    container.addEventListener('change', handleChange);
    container.addEventListener('dragenter', handleDragOver);
    container.addEventListener('dragover', handleDragOver);
    container.addEventListener('dragleave', handleDragLeave);
    container.addEventListener('drop', handleDrop);
  }
  const input = dom.sharePackageInput;
  if (input && !bound.has(input)) {
    bound.add(input);
    input.addEventListener('change', handleFileInput);
  }
}
