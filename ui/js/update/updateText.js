// Texts of the update flow: notes, errors, the button label and status tag.
import { state } from '../shell/state.js';
import { isMacClient, isWindowsClient } from './clientPlatform.js';
import { errorDetail, failureText } from '../shell/userMessages.js';

const DEFAULT_NOTES = '本次更新包含若干体验优化与问题修复。';
const MAX_NOTE_LINES = 6;

export function formatUpdateNotes(notes) {
  const text = String(notes ?? '').trim();
  if (!text) return DEFAULT_NOTES;
  return text.split(/[\r\n]+/)
    .map((line) => line.trim())
    .filter(Boolean)
    .slice(0, MAX_NOTE_LINES)
    .join('\n');
}

const MISSING_COMMAND = /command\s+(check_for_app_update|install_app_update)\s+not\s+found/i;
const READ_ONLY = /只读磁盘镜像运行|read-only file system|os error 30/i;

export const OLD_CORE_TEXT = '当前运行的桌面核心是旧版本，缺少更新功能。请完全退出应用后重新启动一次；仅刷新页面不会加载新的原生命令。';
export const READ_ONLY_MAC_TEXT = '应用当前位于只读位置，通常是直接从 DMG 打开的。请先将“Pellow音效.app”拖到“应用程序”目录，重新打开后再更新。';
export const READ_ONLY_OTHER_TEXT = '当前安装位置不可写，请将应用移动到可写目录后重试更新。';

export const CHECK_FAILED_TEXT = '检查更新失败';
export const INSTALL_FAILED_TEXT = '更新安装失败';

// The native updater answers in English ("Failed to check for updates: no
// endpoint answered ..."): the user reads the headline with a Chinese cause.
export function normalizeAppUpdateError(error, headline = CHECK_FAILED_TEXT) {
  const text = errorDetail(error).trim();
  if (!text) return '';
  if (MISSING_COMMAND.test(text)) return OLD_CORE_TEXT;
  if (READ_ONLY.test(text)) return isMacClient() ? READ_ONLY_MAC_TEXT : READ_ONLY_OTHER_TEXT;
  return failureText(text, headline);
}

function knownPercent() {
  const percent = state.updateProgressPercent;
  return Number.isFinite(percent) && percent >= 0 && percent <= 99 ? percent : null;
}

export function getUpdateActionLabel() {
  if (state.updateInstallPending) {
    const percent = knownPercent();
    return percent === null ? '升级中' : `升级中 ${percent}%`;
  }
  if (state.updateCheckPending) return '检查中';
  return '检查更新';
}

export function getUpdateStatusTag() {
  if (state.updateInstallPending) return { text: '升级中', tone: 'warn' };
  if (state.updateCheckPending) return { text: '检查中', tone: 'info' };
  // A failed check is no check: the pill never reads "已检查" after one.
  if (state.updateStatusTone === 'error') return { text: state.updateAvailableVersion ? '升级失败' : '检查失败', tone: 'error' };
  if (state.updateConfigured === false) return { text: '未配置', tone: 'warn' };
  if (state.updateAvailableVersion) return { text: '有新版本', tone: 'success' };
  if (state.updateLastCheckedAt) return { text: '已检查', tone: 'info' };
  return { text: '待检查', tone: 'info' };
}

export function getUpdateDownloadPercentText() {
  const percent = knownPercent();
  return state.updateInstallPending && percent !== null ? `当前下载进度 ${percent}%` : '';
}

export function getUpdateInstallerLaunchText() {
  return isWindowsClient() ? '更新包已下载，正在启动 Windows 安装器，请留意系统权限弹窗...' : '更新包下载完成，正在安装...';
}

export function getUpdateInstallingPendingText() {
  return isWindowsClient() ? '正在启动 Windows 安装器，请检查系统权限弹窗或任务栏中的安装向导' : '正在安装更新，请稍候';
}
