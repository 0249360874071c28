// Importing music from the file pickers, in-page drops and native drops: each
// accepted file is copied into the media folder ("bgm") and becomes a track at
// the top of the playlist.
import { showToast } from '../shell/toasts.js';
import { saveMediaAsset, importMediaFile } from '../store/mediaAssets.js';
import { percentText } from '../shell/progressToast.js';
import { isPickedPathFile } from '../store/mediaPick.js';
import { createBgmTrack } from './trackRecord.js';
import { pushBgmDragDebug } from './dragTrace.js';
import { describeDraggedFiles, describeDraggedPaths } from './dragDescribe.js';
import {
  acceptedBgmFiles,
  acceptedBgmPaths,
  getFileNameFromPath,
  pickedFileSource,
  pickedSourceFolderPath,
  trackNameOf,
} from './importAccept.js';
import { BgmMediaSaveError, mayStartBgmImport, runBgmImport, finishBgmImportRun, showBgmImportToast } from './importRun.js';
import { finishBgmImport, describeFailedFiles, updateBgmFilePercent } from './importStatus.js';
import { renderBgmPageIfShown } from './pageRefresh.js';

const LOCAL_IMPORT_LABEL = '本地导入';

function savedOrThrow(saved, fileName) {
  if (!saved || !saved.mediaPath) throw new BgmMediaSaveError(fileName);
  return saved;
}

function importedTrack(fileName, src, saved, folderSource) {
  return createBgmTrack(trackNameOf(fileName), {
    src,
    mediaPath: saved.mediaPath,
    filePath: saved.filePath,
    sourceLabel: LOCAL_IMPORT_LABEL,
    sourceFileName: folderSource || LOCAL_IMPORT_LABEL,
  });
}

// A file from the native chooser is copied by its path; one of the page's
// input or a page drop is sent up.
async function importPickedFile(file) {
  const onProgress = (sent, total) => updateBgmFilePercent(percentText(sent, total));
  const saving = isPickedPathFile(file)
    ? importMediaFile('bgm', file.path)
    : saveMediaAsset('bgm', file, file.name, { onProgress });
  const saved = savedOrThrow(await saving, file.name);
  return importedTrack(file.name, pickedFileSource(file), saved, pickedSourceFolderPath(file));
}

async function importDroppedPath(path) {
  const fileName = getFileNameFromPath(path);
  // The native side copies the file itself; its bytes never enter the page.
  const saved = savedOrThrow(await importMediaFile('bgm', path), fileName);
  return importedTrack(fileName, fileName, saved, path);
}

export async function addBgmFiles(fileList) {
  const files = Array.from(fileList || []);
  const accepted = acceptedBgmFiles(files);
  pushBgmDragDebug('导入请求', {
    scope: 'import',
    files: describeDraggedFiles(files),
    reason: `原始:${files.length} 支持:${accepted.length}`,
  });
  if (!mayStartBgmImport(accepted.length)) return;
  const outcome = await runBgmImport(accepted, {
    nameOf: (file) => file.name,
    importOne: importPickedFile,
    onFailure: (file, error) => console.error('bgm import failed', file.name, error),
  });
  pushBgmDragDebug('导入完成', {
    scope: 'import',
    files: outcome.trackNames.slice(0, 3).join(', ') || '0',
    reason: `成功:${outcome.successes} 失败:${outcome.failures}`,
  });
  finishBgmImportRun(accepted.length, outcome);
  showBgmImportToast(outcome);
}

export async function addBgmPaths(pathList, source = 'native-drop') {
  const paths = Array.from(pathList || []);
  const accepted = acceptedBgmPaths(paths);
  pushBgmDragDebug('路径导入请求', {
    scope: source,
    files: describeDraggedPaths(paths),
    reason: `原始:${paths.length} 支持:${accepted.length}`,
  });
  if (!mayStartBgmImport(accepted.length)) return;
  const outcome = await runBgmImport(accepted, {
    nameOf: getFileNameFromPath,
    importOne: importDroppedPath,
    onFailure: (path, error) => {
      console.error('native bgm import failed', path, error);
      pushBgmDragDebug('路径导入失败', { scope: source, files: describeDraggedPaths([path]), reason: error?.message || String(error) });
    },
  });
  if (!outcome.successes) {
    finishBgmImport(accepted.length, 0, outcome.failures, outcome.failedNames);
    showToast(`音频导入失败。${describeFailedFiles(outcome.failedNames)}`, 4000);
    renderBgmPageIfShown();
    return;
  }
  pushBgmDragDebug('路径导入完成', {
    scope: source,
    files: outcome.trackNames.slice(0, 3).join(', '),
    reason: `成功:${outcome.successes} 失败:${outcome.failures}`,
  });
  finishBgmImportRun(accepted.length, outcome);
  showBgmImportToast(outcome);
}
