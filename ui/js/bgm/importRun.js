// The loop shared by every road of the music import: one file after the
// other, each failing on its own, the page repainted between files.
import { nextUiFrame } from '../shell/uiFrame.js';
import { scheduleAppStoreSave } from '../shell/pageHooks.js';
import { showToast } from '../shell/toasts.js';
import { bgmState, isBgmPageShown } from './bgmState.js';
import { insertImportedBgmTrack } from './playlist.js';
import { beginBgmImport, updateBgmImportProgress, finishBgmImport, describeFailedFiles } from './importStatus.js';
import { renderBgmPageIfShown } from './pageRefresh.js';

// A toast that names failed files stays long enough to be read.
const NAMED_FAILURE_TOAST_MS = 4000;

// Thrown when the media folder did not take a file: a track without its own
// copy there would be gone after a restart, so the file counts as failed.
export class BgmMediaSaveError extends Error {
  constructor(fileName) {
    super(`media save failed: ${fileName}`);
    this.name = 'BgmMediaSaveError';
  }
}

// Refuses (with the toasts every road shows) when there is nothing to import
// or another import runs; answers whether the import may start.
export function mayStartBgmImport(acceptedCount) {
  if (!acceptedCount) {
    showToast('未识别到可导入的音频文件');
    return false;
  }
  if (bgmState.importInProgress) {
    showToast('背景音乐正在导入中，请稍候。');
    return false;
  }
  return true;
}

// items: what to import; nameOf(item) its file name; importOne(item) answers
// a new track or throws; onFailure(item, error) logs. Imported tracks go to
// the top of the playlist in the order given.
export async function runBgmImport(items, { nameOf, importOne, onFailure }) {
  beginBgmImport(items.length);
  await nextUiFrame();
  const outcome = { successes: 0, failures: 0, failedNames: [], trackNames: [] };
  for (let position = 0; position < items.length; position += 1) {
    const item = items[position];
    const name = nameOf(item);
    try {
      const track = await importOne(item);
      outcome.successes += 1;
      insertImportedBgmTrack(track, outcome.successes - 1);
      outcome.trackNames.push(track.name);
    } catch (error) {
      outcome.failures += 1;
      outcome.failedNames.push(name);
      onFailure(item, error);
    }
    updateBgmImportProgress(position + 1, name, outcome.successes, outcome.failures);
    if (isBgmPageShown() && outcome.successes > 0) {
      renderBgmPageIfShown();
      await nextUiFrame();
    } else if ((position + 1) % 2 === 0 || position === items.length - 1) {
      await nextUiFrame();
    }
  }
  return outcome;
}

export function finishBgmImportRun(total, outcome) {
  if (outcome.successes) scheduleAppStoreSave();
  finishBgmImport(total, outcome.successes, outcome.failures, outcome.failedNames);
  renderBgmPageIfShown();
}

export function showBgmImportToast(outcome) {
  if (!outcome.failures) {
    showToast(`背景音乐导入完成，共导入 ${outcome.successes} 首。`);
    return;
  }
  const text = `背景音乐导入完成，成功 ${outcome.successes} 首，失败 ${outcome.failures} 首。`;
  showToast(`${text}${describeFailedFiles(outcome.failedNames)}`, NAMED_FAILURE_TOAST_MS);
}
