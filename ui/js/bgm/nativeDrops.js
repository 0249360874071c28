// Files dropped onto the window from other programs, as the shell reports
// them with their paths. Only the music page takes them.
import { getCurrentWindow } from '../shell/bridge.js';
import { state } from '../shell/state.js';
import { bgmImportRuntime, isBgmPageShown } from './bgmState.js';
import { pushBgmDragDebug } from './dragTrace.js';
import { describeDraggedPaths } from './dragDescribe.js';
import { markBgmDropTarget } from './dropMarks.js';
import { claimDrop } from './dropEcho.js';
import { addBgmPaths } from './importFiles.js';

// "over" comes with every pointer move; its trace is thinned out.
const OVER_TRACE_MS = 800;
let lastOverTrace = 0;

// The paths of the drag the shell reported last. This WebKit hands a page
// drop from another program neither files nor file addresses, and the shell
// may report the drag's end as a leave; the page's drop then takes these.
const NATIVE_DRAG_FRESH_MS = 2000;
const lastNativeDrag = { paths: [], at: 0 };

function rememberNativeDrag(paths) {
  if (!paths.length) return;
  lastNativeDrag.paths = paths;
  lastNativeDrag.at = Date.now();
}

// The paths of a drag the shell saw just now, taken once.
export function takeRecentNativeDragPaths(now = Date.now()) {
  const fresh = now - lastNativeDrag.at <= NATIVE_DRAG_FRESH_MS;
  const paths = fresh ? lastNativeDrag.paths : [];
  lastNativeDrag.paths = [];
  return paths;
}

function traceNativeEvent(type, paths) {
  if (type === 'over') {
    const now = Date.now();
    if (now - lastOverTrace < OVER_TRACE_MS) return;
    lastOverTrace = now;
  }
  pushBgmDragDebug(`原生${type}`, { scope: 'native-window', files: describeDraggedPaths(paths), reason: `路由:${state.route}` });
}

export function handleNativeDropEvent(event) {
  const payload = event?.payload ?? {};
  const type = String(payload.type ?? '');
  const paths = Array.isArray(payload.paths) ? payload.paths.filter((path) => typeof path === 'string') : [];
  traceNativeEvent(type, paths);
  if (!isBgmPageShown()) return undefined;
  if (type !== 'drop') rememberNativeDrag(paths);
  if (type === 'enter' || type === 'over') {
    markBgmDropTarget(true);
    return undefined;
  }
  if (type === 'leave') {
    markBgmDropTarget(false);
    return undefined;
  }
  if (type !== 'drop') return undefined;
  markBgmDropTarget(false);
  lastNativeDrag.paths = [];
  if (!paths.length) return undefined;
  if (!claimDrop('native', paths)) {
    pushBgmDragDebug('原生drop已由页面导入', { scope: 'native-window', files: describeDraggedPaths(paths) });
    return undefined;
  }
  return addBgmPaths(paths, 'native-drop');
}

async function subscribe(win) {
  try {
    bgmImportRuntime.nativeDropUnlisten = await win.onDragDropEvent(handleNativeDropEvent);
  } catch (error) {
    console.error('native drop listen failed', error);
  }
}

// Subscribes once; a call while the subscription is being set up answers
// that same setup.
export function bindNativeBgmDropEvents() {
  if (bgmImportRuntime.nativeDropBinding) return bgmImportRuntime.nativeDropBinding;
  if (bgmImportRuntime.nativeDropUnlisten) return Promise.resolve();
  const win = getCurrentWindow();
  if (typeof win?.onDragDropEvent !== 'function') {
    pushBgmDragDebug('原生拖拽不可用', { scope: 'native-window' });
    return Promise.resolve();
  }
  const binding = subscribe(win).finally(() => {
    if (bgmImportRuntime.nativeDropBinding === binding) bgmImportRuntime.nativeDropBinding = null;
  });
  bgmImportRuntime.nativeDropBinding = binding;
  return binding;
}
