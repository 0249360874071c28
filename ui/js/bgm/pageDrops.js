// Files dragged from the system into the music page (in-page drag and drop)
// and the two file pickers.
import { dom } from '../shell/dom.js';
import { hasDraggedFiles, extractDraggedFiles } from '../shell/dragFiles.js';
import { isBgmPageShown } from './bgmState.js';
import { pushBgmDragDebug } from './dragTrace.js';
import { describeDataTransfer, describeDragEventTarget, describeDraggedFiles } from './dragDescribe.js';
import { markBgmDropTarget } from './dropMarks.js';
import { claimDrop } from './dropEcho.js';
import { addBgmFiles, addBgmPaths } from './importFiles.js';
import { takeRecentNativeDragPaths } from './nativeDrops.js';
import { chooseMediaFiles } from '../store/mediaPick.js';
import { AUDIO_EXTENSIONS } from '../shell/fileNames.js';

const OVER_TRACE_MS = 800;

// WebKitGTK announces files dragged from other programs only as a URI list
// and hands them over at the drop. The drag must be accepted all the same:
// a refused drag is never dropped, and the shell's native drop (with the
// files' paths) never comes either.
export function carriesFiles(transfer) {
  if (hasDraggedFiles(transfer)) return true;
  return Array.from(transfer?.types || []).includes('text/uri-list');
}

function allowCopy(event) {
  event.preventDefault();
  if (event.dataTransfer) event.dataTransfer.dropEffect = 'copy';
}

function traceDrag(stage, event, reason) {
  pushBgmDragDebug(stage, {
    scope: 'page',
    target: describeDragEventTarget(event.target),
    transfer: describeDataTransfer(event.dataTransfer),
    files: describeDraggedFiles(event.dataTransfer?.files),
    reason,
  });
}

// Local paths of the file addresses in a URI list ("#" lines are comments);
// other addresses are left out.
export function localPathsOfUriList(text) {
  const paths = [];
  for (const line of String(text ?? '').split(/\r?\n/)) {
    const entry = line.trim();
    if (!entry || entry.startsWith('#')) continue;
    try {
      const address = new URL(entry);
      if (address.protocol !== 'file:' || (address.hostname && address.hostname !== 'localhost')) continue;
      paths.push(decodeURIComponent(address.pathname));
    } catch {
      // not an address
    }
  }
  return paths;
}

function droppedUriPaths(transfer) {
  try {
    return localPathsOfUriList(transfer?.getData?.('text/uri-list'));
  } catch {
    return [];
  }
}

// A drop from another program without readable files: the paths of its URI
// list, else those the shell reported for the same drag.
function droppedPaths(transfer) {
  const listed = droppedUriPaths(transfer);
  return listed.length ? listed : takeRecentNativeDragPaths();
}

// The dropped files, else their paths, read like a native drop.
export function takeDroppedFiles(event) {
  const files = extractDraggedFiles(event.dataTransfer);
  const paths = files.length ? [] : droppedPaths(event.dataTransfer);
  if (!files.length && !paths.length) {
    traceDrag('页面drop未取到文件', event);
    return undefined;
  }
  markBgmDropTarget(false);
  if (!claimDrop('page', files.length ? files.map((file) => file.name) : paths)) {
    traceDrag('页面drop已由原生导入', event);
    return undefined;
  }
  return files.length ? addBgmFiles(files) : addBgmPaths(paths, 'page-drop');
}

// The counter of nested enters belongs to this one binding.
export function bindBgmFileDrops(wrap) {
  let enters = 0;
  let lastOverTrace = 0;
  wrap.addEventListener('dragenter', (event) => {
    if (!carriesFiles(event.dataTransfer)) return;
    enters += 1;
    allowCopy(event);
    markBgmDropTarget(true);
  });
  wrap.addEventListener('dragover', (event) => {
    if (!carriesFiles(event.dataTransfer)) return;
    allowCopy(event);
    markBgmDropTarget(true);
    const now = Date.now();
    if (now - lastOverTrace >= OVER_TRACE_MS) {
      lastOverTrace = now;
      traceDrag('dragover', event);
    }
  });
  wrap.addEventListener('dragleave', (event) => {
    if (!carriesFiles(event.dataTransfer)) return;
    enters = Math.max(0, enters - 1);
    const left = !event.relatedTarget || !wrap.contains(event.relatedTarget);
    if (enters === 0 || left) markBgmDropTarget(false);
  });
  wrap.addEventListener('drop', (event) => {
    if (!carriesFiles(event.dataTransfer)) return;
    enters = 0;
    // Taken even without readable files: the web view must not open them,
    // and the shell's native drop brings their paths.
    event.preventDefault();
    markBgmDropTarget(false);
    takeDroppedFiles(event);
  });
}

// While the music page is shown every drag entering and every drop anywhere
// in the document is traced, to tell a drop the page never saw from one it
// could not read.
export function bindBgmDocumentDragTrace(doc) {
  doc.addEventListener('dragenter', (event) => {
    if (!isBgmPageShown()) return;
    traceDrag(carriesFiles(event.dataTransfer) ? '全局dragenter' : '全局dragenter(无文件特征)', event);
  }, true);
  doc.addEventListener('drop', (event) => {
    if (!isBgmPageShown()) return;
    traceDrag(extractDraggedFiles(event.dataTransfer).length ? '全局drop' : '全局drop(未提取到文件)', event);
  }, true);
}

const FILES_STAGE = '文件选择器变更';
const FOLDER_STAGE = '文件夹选择器变更';

function importPicked(files, stage) {
  pushBgmDragDebug(stage, { scope: 'picker', files: describeDraggedFiles(files) });
  return addBgmFiles(files);
}

function bindPicker(input, stage) {
  input?.addEventListener('change', () => {
    const files = Array.from(input.files || []);
    // Cleared at once, so picking the same files again fires a change.
    input.value = '';
    importPicked(files, stage);
  });
}

// The native chooser when the shell has one (the chosen files are then
// copied by path), else the page's file input. A folder gives the audio
// files in it and in its sub-folders.
function choose(input, folder) {
  const choosing = chooseMediaFiles({
    title: folder ? '选择背景音乐文件夹' : '选择背景音乐文件',
    accept: folder ? AUDIO_EXTENSIONS.join(',') : input?.accept || AUDIO_EXTENSIONS.join(','),
    multiple: true,
    folder,
  });
  if (!choosing) {
    input?.click();
    return undefined;
  }
  return choosing.then((files) => (files ? importPicked(files, folder ? FOLDER_STAGE : FILES_STAGE) : undefined));
}

export function bindBgmPickers() {
  dom.bgmImportFiles?.addEventListener('click', () => choose(dom.bgmFileInput, false));
  dom.bgmImportFolder?.addEventListener('click', () => choose(dom.bgmFolderInput, true));
  bindPicker(dom.bgmFileInput, FILES_STAGE);
  bindPicker(dom.bgmFolderInput, FOLDER_STAGE);
}
