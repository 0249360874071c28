// The settings part of the snapshot ("state"): collected from the global
// state object and restored key by key, each with its own check.
import { state } from '../shell/state.js';
import { DEFAULT_THEME } from '../shell/constants.js';
import { isKnownRoute } from '../shell/tables.js';
import { applyThemeAttribute } from '../shell/themes.js';
import { pageHooks } from '../shell/pageHooks.js';
import { asText, clamp, isPlainRecord, ownValue, setOwn, toFiniteNumber } from './values.js';

export const STORED_STATE_KEYS = Object.freeze([
  'route', 'category', 'theme', 'miniMode', 'miniModeRestoreRoute', 'volume',
  'shortcutVolumeStep', 'shortcutType', 'shortcutRestoreType', 'audioOutputDeviceId',
  'duckingSpeed', 'duckingVolume', 'duckingTarget', 'autoDuckOnSound', 'soundQuickEdit',
  'isLoop', 'pinned', 'shortcutMasterEnabled', 'soundPlaybackAction', 'pauseBtnAction',
  'showPauseBtnTip', 'operationConfirmEnabled', 'saveDiyTimes', 'editorCutTimeDisplay',
  'appShortcuts',
]);

const BOOLEAN_KEYS = ['miniMode', 'autoDuckOnSound', 'soundQuickEdit', 'isLoop', 'pinned', 'showPauseBtnTip', 'operationConfirmEnabled'];
const SHORTCUT_TYPES = ['part', 'global', 'none'];
const DUCKING_TARGETS = ['bgm', 'sound', 'both'];
const CUT_TIME_DISPLAYS = ['seconds', 'clock'];
// Theme ids are plain tokens ("theme3"); the value ends up in an attribute.
const THEME_ID = /^[A-Za-z0-9_-]{1,40}$/;

function copyShortcutTable(table) {
  const copy = {};
  if (!isPlainRecord(table)) return copy;
  for (const [key, value] of Object.entries(table)) setOwn(copy, key, value);
  return copy;
}

export function collectStateSettings() {
  const settings = {};
  for (const key of STORED_STATE_KEYS) {
    settings[key] = key === 'appShortcuts' ? copyShortcutTable(state.appShortcuts) : state[key];
  }
  return settings;
}

function restoreCategory(stored, categoryIds) {
  if (typeof stored === 'string' && categoryIds.includes(stored)) state.category = stored;
  else if (!categoryIds.includes(state.category)) state.category = categoryIds[0] ?? state.category;
}

function restoreShortcutVolumeStep(stored) {
  const number = toFiniteNumber(stored === undefined ? state.shortcutVolumeStep : stored);
  state.shortcutVolumeStep = number === null ? 10 : clamp(Math.round(number), 5, 100);
}

// Every action unbound, overlaid with the stored hotkey texts.
function restoreAppShortcuts(stored) {
  const table = {};
  for (const key of Object.keys(pageHooks.buildDefaultAppShortcuts() ?? {})) setOwn(table, key, '');
  if (isPlainRecord(stored)) {
    for (const [key, value] of Object.entries(stored)) {
      if (typeof value === 'string') setOwn(table, key, value);
    }
  }
  state.appShortcuts = table;
}

function restoreShortcutModes(read) {
  if (SHORTCUT_TYPES.includes(read('shortcutType'))) state.shortcutType = read('shortcutType');
  const restoreType = read('shortcutRestoreType');
  if (restoreType === 'part' || restoreType === 'global') state.shortcutRestoreType = restoreType;
  else if (state.shortcutType !== 'none') state.shortcutRestoreType = state.shortcutType;
}

// categoryIds: the ids of the categories already restored.
export function restoreStateSettings(storedState, categoryIds) {
  const stored = isPlainRecord(storedState) ? storedState : {};
  const read = (key) => ownValue(stored, key);

  if (isKnownRoute(read('route'))) state.route = read('route');
  restoreCategory(read('category'), categoryIds);
  const theme = read('theme');
  if (typeof theme === 'string' && THEME_ID.test(theme)) state.theme = theme;
  for (const key of BOOLEAN_KEYS) {
    if (typeof read(key) === 'boolean') state[key] = read(key);
  }
  const restoreRoute = read('miniModeRestoreRoute') ?? state.miniModeRestoreRoute;
  state.miniModeRestoreRoute = isKnownRoute(restoreRoute) ? restoreRoute : 'my-sounds';
  const volume = toFiniteNumber(read('volume'));
  if (volume !== null) state.volume = volume;
  restoreShortcutVolumeStep(read('shortcutVolumeStep'));
  restoreShortcutModes(read);
  state.audioOutputDeviceId = asText(read('audioOutputDeviceId')).trim() || 'default';
  pageHooks.setActiveOutputDeviceId(state.audioOutputDeviceId);
  if (DUCKING_TARGETS.includes(read('duckingTarget'))) state.duckingTarget = read('duckingTarget');
  state.soundPlaybackAction = read('soundPlaybackAction') === 'pause' ? 'pause' : 'stop';
  if (read('pauseBtnAction') === 'stop') state.pauseBtnAction = 'stop';
  state.saveDiyTimes = toFiniteNumber(read('saveDiyTimes')) || 0;
  if (CUT_TIME_DISPLAYS.includes(read('editorCutTimeDisplay'))) state.editorCutTimeDisplay = read('editorCutTimeDisplay');
  restoreAppShortcuts(read('appShortcuts'));

  if (state.miniMode) state.route = 'my-sounds';
  if (state.shortcutType !== 'none') state.shortcutRestoreType = state.shortcutType;
  state.shortcutMasterEnabled = state.shortcutType !== 'none';
  applyThemeAttribute(state.theme || DEFAULT_THEME);
}
