// The event subscriptions of the updater, and the hint shown when the
// Windows installer seems to hang behind a permission dialog.
import { state } from '../shell/state.js';
import { showToast } from '../shell/toasts.js';
import { isWindowsClient } from './clientPlatform.js';
import { setUpdateStatus } from './updateStatus.js';

export const INSTALL_LAUNCH_HINT_MS = 12000;

export const updaterRuntime = {
  bound: false,
  unlisteners: [],
  installLaunchHintTimer: 0,
};

export function clearUpdateInstallLaunchHint() {
  if (updaterRuntime.installLaunchHintTimer) clearTimeout(updaterRuntime.installLaunchHintTimer);
  updaterRuntime.installLaunchHintTimer = 0;
}

export function scheduleUpdateInstallLaunchHint() {
  clearUpdateInstallLaunchHint();
  if (!isWindowsClient()) return;
  updaterRuntime.installLaunchHintTimer = setTimeout(() => {
    updaterRuntime.installLaunchHintTimer = 0;
    if (!state.updateInstallPending) return;
    setUpdateStatus('若长时间无反应，请检查是否有被遮挡的系统权限弹窗或安装向导。', 'warn');
    showToast('请检查系统权限弹窗或安装向导');
  }, INSTALL_LAUNCH_HINT_MS);
}
