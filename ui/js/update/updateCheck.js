// The check-and-install sequence: ask the native updater, show what it
// offers, confirm, install. Only one sequence runs at a time.
import { state } from '../shell/state.js';
import { hasNativeInvoke, invokeNative } from '../shell/bridge.js';
import { renderHeader } from '../shell/header.js';
import { showToast } from '../shell/toasts.js';
import { showUpdateConfirmModal } from '../shell/dialogs.js';
import { isWindowsClient } from './clientPlatform.js';
import { clearUpdateInstallLaunchHint } from './installHint.js';
import { refreshUpdateSettingsSection, setUpdateStatus } from './updateStatus.js';
import {
  CHECK_FAILED_TEXT,
  formatUpdateNotes,
  getUpdateInstallingPendingText,
  INSTALL_FAILED_TEXT,
  normalizeAppUpdateError,
} from './updateText.js';
import { errorDetail } from '../shell/userMessages.js';

export const AUTO_UPDATE_CHECK_DELAY_MS = 1200;

function textOf(value) {
  return typeof value === 'string' ? value.trim() : '';
}

function clearOffer() {
  state.updateAvailableVersion = '';
  state.updateAvailableNotes = '';
  state.updateAvailablePubDate = '';
}

function confirmMessage(currentVersion, notes) {
  const windowsNote = isWindowsClient()
    ? '\n\nWindows 在下载完成后会自动关闭当前软件，并启动系统安装器；如无反应，请检查系统权限弹窗。'
    : '';
  return `当前版本 ${currentVersion || '--'}，检测到新版本可用。\n\n${formatUpdateNotes(notes)}${windowsNote}\n\n现在开始下载并安装更新吗？`;
}

async function installUpdate(version) {
  state.updateInstallPending = true;
  state.updateProgressPercent = -1;
  clearUpdateInstallLaunchHint();
  const windows = isWindowsClient();
  setUpdateStatus(windows
    ? `正在下载更新 v${version}，完成后会自动关闭软件并启动 Windows 安装器...`
    : `正在下载并安装 v${version}...`, 'warn');
  showToast(windows ? '开始下载更新，安装器启动后软件会自动关闭' : '开始下载更新...');
  await invokeNative('install_app_update');
}

async function checkAndOffer(manual) {
  const info = (await invokeNative('check_for_app_update')) || {};
  state.updateConfigured = Boolean(info.configured);
  const currentVersion = textOf(info.currentVersion);
  if (currentVersion) {
    state.version = currentVersion;
    renderHeader();
  }
  if (!info.configured) {
    clearOffer();
    setUpdateStatus('当前版本尚未配置自动更新。', 'warn');
    if (manual) showToast('当前版本尚未配置自动更新');
    return;
  }
  const version = textOf(info.version);
  if (!info.available || !version) {
    clearOffer();
    setUpdateStatus(`当前已是最新版本 v${currentVersion || state.version || '--'}`, 'success');
    if (manual) showToast(currentVersion ? `当前已是最新版本 v${currentVersion}` : '当前已是最新版本');
    return;
  }
  state.updateAvailableVersion = version;
  state.updateAvailableNotes = textOf(info.notes);
  state.updateAvailablePubDate = textOf(info.pubDate);
  setUpdateStatus(`发现新版本 v${version}，等待确认安装。`, 'success');
  // The automatic check offers each version once per page load.
  if (!manual && state.updatePromptVersion === version) return;
  state.updatePromptVersion = version;
  const confirmed = await showUpdateConfirmModal({
    title: `发现新版本 ${version}`,
    confirmText: '立即升级',
    cancelText: '稍后再说',
    message: confirmMessage(currentVersion, state.updateAvailableNotes),
  });
  if (!confirmed) {
    setUpdateStatus(`发现新版本 v${version}，你已选择稍后再说。`, 'warn');
    return;
  }
  await installUpdate(version);
}

function refuseWhileBusy(manual) {
  if (!manual) return;
  showToast(state.updateInstallPending ? getUpdateInstallingPendingText() : '正在检查更新，请稍候');
}

function reportFailure(error, manual) {
  clearUpdateInstallLaunchHint();
  const installing = state.updateInstallPending;
  const headline = installing ? INSTALL_FAILED_TEXT : CHECK_FAILED_TEXT;
  const message = normalizeAppUpdateError(error, headline) || headline;
  setUpdateStatus(message, 'error');
  console.error(installing || manual ? 'app update failed' : 'auto app update check failed', errorDetail(error));
  if (installing || manual) showToast(message);
}

export async function runAppUpdateCheck({ manual = false } = {}) {
  if (!hasNativeInvoke()) {
    if (manual) showToast('当前环境不支持检测更新');
    return;
  }
  if (state.updateCheckPending || state.updateInstallPending) {
    refuseWhileBusy(manual);
    return;
  }
  state.updateCheckPending = true;
  state.updateProgressPercent = -1;
  state.updateLastCheckedAt = Date.now();
  setUpdateStatus(manual ? '正在手动检查更新...' : '正在自动检查更新...', 'info');
  try {
    await checkAndOffer(manual);
  } catch (error) {
    reportFailure(error, manual);
  } finally {
    clearUpdateInstallLaunchHint();
    state.updateCheckPending = false;
    state.updateInstallPending = false;
    refreshUpdateSettingsSection();
  }
}

export function scheduleAutoUpdateCheck() {
  if (state.updateAutoCheckScheduled) return;
  state.updateAutoCheckScheduled = true;
  setTimeout(() => {
    runAppUpdateCheck({ manual: false }).catch((error) => console.error('auto app update check failed', errorDetail(error)));
  }, AUTO_UPDATE_CHECK_DELAY_MS);
}
