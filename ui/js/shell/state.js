// The one object of settings and view state shared by every page module,
// and the two section states of the settings page and the user centre.
import { DEFAULT_THEME } from './constants.js';

function readInitialTheme() {
  const root = globalThis.document?.documentElement;
  const theme = root?.getAttribute('data-theme');
  return theme || DEFAULT_THEME;
}

export const state = {
  route: 'my-sounds',
  category: 'host',
  theme: readInitialTheme(),
  miniMode: false,
  miniModeRestoreRoute: 'my-sounds',
  query: '',
  volume: 50,
  shortcutVolumeStep: 10,
  shortcutType: 'global',
  shortcutRestoreType: 'global',
  audioOutputDeviceId: 'default',
  duckingSpeed: 2,
  duckingVolume: 10,
  duckingTarget: 'bgm',
  autoDuckOnSound: false,
  soundQuickEdit: true,
  isLoop: false,
  pinned: false,
  version: '0.1.0',

  updateCheckPending: false,
  updateInstallPending: false,
  updateAutoCheckScheduled: false,
  updatePromptVersion: '',
  updateProgressPercent: -1,
  updateConfigured: null,
  updateAvailableVersion: '',
  updateAvailableNotes: '',
  updateAvailablePubDate: '',
  updateStatusText: '软件启动后会自动检测一次更新。',
  updateStatusTone: 'info',
  updateLastCheckedAt: '',

  playingName: '未播放',
  process: 0,
  editorTab: 'base',
  editorOpen: false,
  editorMode: 'edit',
  drag: null,
  soundClickSuppressUntil: 0,
  clipboard: null,
  shortcutMasterEnabled: true,
  soundPlaybackAction: 'stop',
  // Filled with every application action (unbound) by the hotkey module.
  appShortcuts: {},
  pauseBtnAction: 'pause',
  showPauseBtnTip: true,
  operationConfirmEnabled: true,
  saveDiyTimes: 0,
  categoryManageOpen: false,
  editorCutTimeDisplay: 'seconds',
};

export const settingsState = { activeName: 'base' };
export const userCenterState = { activeName: 'question' };
