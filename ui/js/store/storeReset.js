// Resetting all local data: the data folder is emptied by the native store
// and the page reloads into its defaults.
import { hasNativeInvoke, invokeNative } from '../shell/bridge.js';
import { pageHooks } from '../shell/pageHooks.js';
import { showToast } from '../shell/toasts.js';
import { showEditorConfirm } from '../shell/dialogs.js';
import { storeRuntime } from './storeRuntime.js';
import { cancelSaveTimer } from './storeSaving.js';

export const RESET_QUESTION = '确定要初始化软件吗？\n初始化会清空本地音效、背景音乐、录音、快捷键、颜色设置和个人配置，且无法撤销。';
const RESET_RELOAD_DELAY_MS = 260;

// Replaceable by tests, which cannot reload their document.
export const resetEffects = {
  reloadPage: () => globalThis.location.reload(),
};

function pauseEveryPlayer() {
  try {
    pageHooks.pauseAllPlayers();
  } catch (error) {
    console.error('pause players failed', error);
  }
  for (const media of globalThis.document?.querySelectorAll('audio, video') ?? []) {
    try {
      media.pause();
    } catch {
      // a media element that cannot pause is about to be reloaded away
    }
  }
}

async function runReset() {
  const before = { ready: storeRuntime.ready, hydrating: storeRuntime.hydrating };
  cancelSaveTimer();
  storeRuntime.ready = false;
  storeRuntime.hydrating = true;
  pauseEveryPlayer();
  try {
    await pageHooks.cleanupRecorderRuntime();
  } catch (error) {
    console.error('cleanup recorder failed', error);
  }
  try {
    await invokeNative('sync_global_shortcuts', { request: { shortcuts: [] } });
  } catch {
    // the reload drops every shortcut anyway
  }
  try {
    await invokeNative('reset_app_store');
  } catch (error) {
    Object.assign(storeRuntime, before);
    console.error('reset_app_store failed', error);
    showToast('初始化失败，请重试');
    return;
  }
  showToast('初始化完成，正在恢复默认状态...', 1600);
  setTimeout(() => resetEffects.reloadPage(), RESET_RELOAD_DELAY_MS);
}

// Answers the reset's promise when it runs at once (confirmations off);
// otherwise it runs when the user confirms.
export function resetApplicationData() {
  if (!hasNativeInvoke()) {
    showToast('当前环境不支持初始化');
    return Promise.resolve();
  }
  let running = Promise.resolve();
  showEditorConfirm(RESET_QUESTION, () => {
    running = runReset();
  });
  return running;
}
