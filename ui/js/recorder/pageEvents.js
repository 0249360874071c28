// One delegated listener per recorder container: the page is redrawn as a
// whole, so its buttons are found by their data attributes.
import { recorderState } from './recorderState.js';
import {
  playRecorderHistoryItem,
  renameRecorderHistoryItem,
  deleteRecorderHistoryItems,
  importRecorderHistoryItem,
  importRecorderHistoryItems,
  toggleRecorderSelection,
  toggleRecorderSelectAll,
} from './historyActions.js';
import {
  chooseRecorderSource,
  chooseRecorderImportCategory,
  changeRecorderSetting,
  toggleRecorderDrawer,
  closeRecorderDrawer,
} from './pageControls.js';
import { toggleRecorderMainAction, promptRecorderStopDecision } from './stopDecision.js';

const boundContainers = new WeakSet();

function runAction(action, id) {
  switch (action) {
    case 'main': return toggleRecorderMainAction();
    case 'finish': return promptRecorderStopDecision();
    case 'play': return playRecorderHistoryItem(id);
    case 'import': return importRecorderHistoryItem(id);
    case 'rename': return renameRecorderHistoryItem(id);
    case 'delete': return deleteRecorderHistoryItems([id]);
    case 'select-all': return toggleRecorderSelectAll();
    case 'bulk-delete': return deleteRecorderHistoryItems(recorderState.selectedIds.slice());
    case 'close-drawer': return closeRecorderDrawer();
    default: return undefined;
  }
}

function onClick(event) {
  const target = event.target;
  const source = target.closest('[data-recorder-source]');
  if (source) {
    if (!source.disabled) chooseRecorderSource(source.dataset.recorderSource);
    return;
  }
  const drawer = target.closest('[data-recorder-drawer]');
  if (drawer) {
    toggleRecorderDrawer(drawer.dataset.recorderDrawer);
    return;
  }
  const button = target.closest('[data-recorder-action]');
  if (button?.dataset.recorderAction === 'bulk-import') {
    const select = button.parentElement?.querySelector('[data-recorder-category]');
    const categoryId = select?.value || recorderState.importCategory;
    recorderState.importCategory = categoryId;
    importRecorderHistoryItems(categoryId);
    return;
  }
  if (button) runAction(button.dataset.recorderAction, button.dataset.recorderId);
}

function onChange(event) {
  const target = event.target;
  if (target.matches('[data-recorder-select]')) {
    toggleRecorderSelection(target.dataset.recorderSelect);
  } else if (target.matches('[data-recorder-category]')) {
    chooseRecorderImportCategory(target.value);
  } else if (target.matches('[data-recorder-setting]')) {
    changeRecorderSetting(target.dataset.recorderSetting, target.value);
  }
}

export function bindRecorderPageEvents(container) {
  if (!container || boundContainers.has(container)) return;
  boundContainers.add(container);
  container.addEventListener('click', onClick);
  container.addEventListener('change', onChange);
}
