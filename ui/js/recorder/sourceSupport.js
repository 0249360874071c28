// Which capture sources this web view and platform can record, and why not.
import { hasNativeInvoke } from '../shell/bridge.js';
import { scheduleAppStoreSave } from '../shell/pageHooks.js';
import { recorderState } from './recorderState.js';
import { isPcmRecorderAvailable } from './pcmRecorder.js';

export const RECORDER_SOURCE_MODES = Object.freeze(['mic', 'screen', 'micAndScreen']);

const MAC_DESKTOP_MIC_ONLY_TEXT = '当前 mac 桌面版仅支持麦克风录音，系统声和混合录制暂未开放。';
const WINDOWS_NATIVE_SYSTEM_TEXT = 'Windows 版系统声使用原生采集，无需共享窗口。';
const NATIVE_SYSTEM_TEXT = '系统声使用原生采集，录制本机正在播放的声音，无需共享窗口。';
const NO_SOUND_SERVER_TEXT = '未连接到系统声音服务，暂时无法录音。';
const NO_INPUT_TEXT = '当前没有可用的输入设备，请连接麦克风后再试。';
const NO_OUTPUT_TEXT = '当前没有可录制的系统声音输出，请切换到“麦克风”模式。';

export function getClientPlatformId() {
  const nav = globalThis.navigator ?? {};
  const text = [nav.userAgentData?.platform, nav.platform, nav.userAgent]
    .filter((part) => typeof part === 'string')
    .join(' ')
    .toLowerCase();
  if (['mac', 'iphone', 'ipad', 'ipod'].some((word) => text.includes(word))) return 'mac';
  if (text.includes('win')) return 'windows';
  if (text.includes('linux')) return 'linux';
  return 'unknown';
}

export function isMacDesktopRecorderModeUnavailable(mode) {
  return hasNativeInvoke() && getClientPlatformId() === 'mac' && mode !== 'mic';
}

export function isNativeWindowsSystemRecorderMode(mode) {
  return hasNativeInvoke() && getClientPlatformId() === 'windows' && mode === 'screen';
}

// On this platform the native side records every source through the sound
// server, the system sound included.
export function isNativeCaptureRecorderMode(mode) {
  return hasNativeInvoke() && getClientPlatformId() === 'linux' && RECORDER_SOURCE_MODES.includes(mode);
}

export function getRecorderMicUnavailableText() {
  if (!hasNativeInvoke()) return '当前环境不支持麦克风录制接口。';
  if (getClientPlatformId() === 'mac') {
    return '当前 mac 桌面版未开放麦克风录制接口。请使用包含麦克风权限声明的新安装包重新打包，并在“系统设置 > 隐私与安全性 > 麦克风”里允许“Pellow音效”。';
  }
  return '当前桌面版未开放麦克风录制接口，请确认打包环境已启用媒体采集能力并授予系统麦克风权限。';
}

export function getRecorderDisplayMediaUnavailableText() {
  const platform = getClientPlatformId();
  if (platform === 'mac') return '当前 mac 环境不支持系统声录制，请切换到“麦克风”模式；系统声录制建议在 Windows 版本使用。';
  if (platform === 'windows') return '当前环境未开放系统声录制接口，请确认系统权限与 WebView 能力后再试。';
  return '当前环境未提供系统声录制接口，请切换到“麦克风”模式。';
}

function getRecorderEncoderUnavailableText() {
  return hasNativeInvoke()
    ? '当前桌面版未开放录音编码接口，请更新到支持录音的新版本后再试。'
    : '当前环境未提供录音编码接口。';
}

function canCaptureMic() {
  return typeof globalThis.navigator?.mediaDevices?.getUserMedia === 'function';
}

function canCaptureScreen() {
  return typeof globalThis.navigator?.mediaDevices?.getDisplayMedia === 'function';
}

// Recordings are encoded on the native side from the page's PCM capture.
function canEncode() {
  return hasNativeInvoke() && isPcmRecorderAvailable();
}

const supported = (reason = '') => ({ supported: true, reason });
const unsupported = (reason) => ({ supported: false, reason });

// What the sound server offers decides; before its first listing every
// source counts as offered (a start lists again and checks).
function getNativeCaptureSupport(mode) {
  const listed = recorderState.captureSources;
  const needsMic = mode === 'mic' || mode === 'micAndScreen';
  const needsScreen = mode === 'screen' || mode === 'micAndScreen';
  if (listed && !listed.available) return unsupported(NO_SOUND_SERVER_TEXT);
  if (listed && needsMic && !listed.hasInput) return unsupported(NO_INPUT_TEXT);
  if (listed && needsScreen && !listed.hasOutput) return unsupported(NO_OUTPUT_TEXT);
  return supported(mode === 'screen' ? NATIVE_SYSTEM_TEXT : '');
}

export function getRecorderSourceSupport(mode) {
  if (isMacDesktopRecorderModeUnavailable(mode)) return unsupported(MAC_DESKTOP_MIC_ONLY_TEXT);
  if (isNativeWindowsSystemRecorderMode(mode)) return supported(WINDOWS_NATIVE_SYSTEM_TEXT);
  if (isNativeCaptureRecorderMode(mode)) return getNativeCaptureSupport(mode);
  const needsMic = mode === 'mic' || mode === 'micAndScreen';
  const needsScreen = mode === 'screen' || mode === 'micAndScreen';
  if (needsMic && !canCaptureMic()) return unsupported(getRecorderMicUnavailableText());
  if (needsScreen && !canCaptureScreen()) return unsupported(getRecorderDisplayMediaUnavailableText());
  if (!canEncode()) return unsupported(getRecorderEncoderUnavailableText());
  return supported();
}

// A mode that cannot record falls back to the microphone when that can.
export function normalizeRecorderSourceMode() {
  const current = recorderState.sourceMode;
  const support = getRecorderSourceSupport(current);
  if (support.supported || current === 'mic') return support;
  const micSupport = getRecorderSourceSupport('mic');
  if (!micSupport.supported) return support;
  recorderState.sourceMode = 'mic';
  recorderState.error = '';
  recorderState.tip = `${support.reason} 已自动切换到麦克风。`;
  scheduleAppStoreSave();
  return micSupport;
}
