// The three events of a running installation: download progress, download
// finished, installed.
import { state } from '../shell/state.js';
import { listenNative } from '../shell/bridge.js';
import { showToast } from '../shell/toasts.js';
import { clearUpdateInstallLaunchHint, scheduleUpdateInstallLaunchHint, updaterRuntime } from './installHint.js';
import { setUpdateStatus } from './updateStatus.js';
import { getUpdateInstallerLaunchText } from './updateText.js';

const MIN_PERCENT_GAP = 10;

function numberOr0(value) {
  const number = Number(value);
  return Number.isFinite(number) ? number : 0;
}

// Percentages are shown from 9 % on and then at least 10 points apart, so a
// fast download does not flood the page with toasts.
export function handleUpdateDownloadProgress(payload) {
  const total = numberOr0(payload?.contentLength);
  const downloaded = numberOr0(payload?.downloaded);
  if (total <= 0) return;
  const percent = Math.min(100, Math.max(0, Math.floor((downloaded / total) * 100)));
  const last = state.updateProgressPercent;
  if (percent === last) return;
  if (percent < 100 && percent - last < MIN_PERCENT_GAP) return;
  state.updateProgressPercent = percent;
  if (percent === 100) return;
  const text = `更新下载中 ${percent}%`;
  setUpdateStatus(text, 'warn');
  showToast(text);
}

export function handleUpdateDownloadFinished() {
  state.updateProgressPercent = 100;
  const text = getUpdateInstallerLaunchText();
  setUpdateStatus(text, 'warn');
  showToast(text);
  scheduleUpdateInstallLaunchHint();
}

export function handleUpdateInstalled(payload) {
  clearUpdateInstallLaunchHint();
  state.updateCheckPending = false;
  state.updateInstallPending = false;
  const version = String(payload?.version || state.updateAvailableVersion || '').trim();
  setUpdateStatus(version ? `更新安装完成，即将切换到 v${version}` : '更新安装完成，即将重启应用', 'success');
  showToast('更新安装完成，即将重启应用');
}

export async function bindAppUpdateEvents() {
  if (typeof globalThis.window?.deskHost?.listen !== 'function' || updaterRuntime.bound) return;
  updaterRuntime.bound = true;
  updaterRuntime.unlisteners = [
    await listenNative('app-update-download-progress', (event) => handleUpdateDownloadProgress(event?.payload)),
    await listenNative('app-update-download-finished', () => handleUpdateDownloadFinished()),
    await listenNative('app-update-installed', (event) => handleUpdateInstalled(event?.payload)),
  ];
}
