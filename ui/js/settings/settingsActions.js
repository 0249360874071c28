// What the buttons and number fields of the settings page and the user
// centre change. Section buttons owned by other subsystems (recycle bin,
// hotkey rows, ducking and channel controls) are routed ahead of these.
import { state, settingsState, userCenterState } from '../shell/state.js';
import { scheduleAppStoreSave } from '../shell/pageHooks.js';
import { addBodyClickRoute } from '../shell/bodyClicks.js';
import { normalizeSettingsSectionName, normalizeUserCenterSectionName } from '../shell/sections.js';
import { renderControls } from '../shell/controls.js';
import { normalizeShortcutVolumeStep } from '../hotkeys/appShortcutItems.js';
import { setAutoDuckOnSound, setDuckingSpeed, setDuckingTarget, setDuckingVolume, stepDuckingField } from '../playback/duckingSection.js';
import { applyAudioOutputDevice, hydrateAudioOutputDevices, previewAudioOutputChannel } from '../playback/outputDevices.js';
import { runAppUpdateCheck } from '../update/updateCheck.js';
import { refreshOutputDevicesWhenUnknown, renderSettingsPage, renderUserCenterPage } from './settingsPage.js';
import { setSettingsShortcutCaptureAction, clearSettingsShortcutValue, toggleAppShortcutCapture } from '../hotkeys/settingsCapture.js';
import { resetApplicationData } from '../store/storeReset.js';

const RANK = 11;
const VOLUME_STEP = 5;

function report(tag) {
  return (error) => console.error(tag, error);
}

function saveAndRedraw() {
  scheduleAppStoreSave();
  renderSettingsPage();
}

export function setShortcutVolumeStep(value) {
  state.shortcutVolumeStep = normalizeShortcutVolumeStep(value);
  saveAndRedraw();
}

function directionSign(element) {
  return element.getAttribute('data-settings-direction') === 'decrease' ? -1 : 1;
}

export function selectSettingsSection(name) {
  settingsState.activeName = normalizeSettingsSectionName(name);
  if (settingsState.activeName !== 'notice') setSettingsShortcutCaptureAction(null);
  if (settingsState.activeName === 'channel') refreshOutputDevicesWhenUnknown();
  scheduleAppStoreSave();
  renderControls();
  renderSettingsPage();
}

export function selectUserCenterSection(name) {
  userCenterState.activeName = normalizeUserCenterSectionName(name);
  scheduleAppStoreSave();
  renderUserCenterPage();
}

const SETTINGS_ACTIONS = {
  'sound-playback-mode': (value) => {
    state.soundPlaybackAction = value === 'pause' ? 'pause' : 'stop';
    saveAndRedraw();
  },
  'operation-confirm-mode': (value) => {
    state.operationConfirmEnabled = value !== 'off';
    saveAndRedraw();
  },
  'shortcut-volume-step': (value, element) => {
    setShortcutVolumeStep(normalizeShortcutVolumeStep(state.shortcutVolumeStep) + directionSign(element) * VOLUME_STEP);
  },
  'duck-speed-step': (value, element) => stepDuckingField('speed', directionSign(element)),
  'duck-volume-step': (value, element) => stepDuckingField('volume', directionSign(element)),
  'set-duck-target': (value) => setDuckingTarget(value),
  'set-auto-duck': (value) => setAutoDuckOnSound(value === 'on'),
  'reset-app': () => {
    Promise.resolve(resetApplicationData()).catch(report('reset application data failed'));
  },
  'refresh-output-devices': () => {
    hydrateAudioOutputDevices({ silent: false }).catch(report('refresh outputs failed'));
  },
  'preview-output-device': () => {
    previewAudioOutputChannel().catch(report('preview output failed'));
  },
  'activate-output-device': (value, element) => {
    const id = element.getAttribute('data-device-id') || 'default';
    applyAudioOutputDevice(id).catch(report('activate output failed'));
  },
  'check-app-update': () => {
    runAppUpdateCheck({ manual: true }).catch(report('app update check failed'));
  },
  'go-shortcut-settings': () => {
    settingsState.activeName = 'notice';
    saveAndRedraw();
  },
  'capture-app-shortcut': (value, element) => toggleAppShortcutCapture(element.getAttribute('data-app-shortcut-id')),
  'clear-app-shortcut': (value, element) => clearSettingsShortcutValue(element.getAttribute('data-app-shortcut-id')),
};

export function handleSettingsAction(element) {
  const handler = SETTINGS_ACTIONS[element.getAttribute('data-settings-action')];
  if (handler) handler(element.getAttribute('data-settings-value') ?? '', element);
}

// A typed number counts once the field reports a change, not on each key.
// An emptied field (a number field also empties itself on text that is not
// a number) is no number, so it falls back to the setting's default rather
// than to its minimum.
const SETTINGS_INPUTS = {
  'shortcut-volume-step': setShortcutVolumeStep,
  'duck-speed': setDuckingSpeed,
  'duck-volume': setDuckingVolume,
};

export function handleSettingsInputChange(input) {
  const apply = SETTINGS_INPUTS[input.getAttribute('data-settings-input')];
  if (!apply) return;
  const text = String(input.value ?? '').trim();
  apply(text === '' ? Number.NaN : Number(text));
}

let bound = false;

export function bindSettingsControls(doc = globalThis.document) {
  if (bound || !doc) return;
  bound = true;
  addBodyClickRoute(RANK, '[data-settings-section]', (element) => selectSettingsSection(element.getAttribute('data-settings-section')));
  addBodyClickRoute(RANK, '[data-user-center-section]', (element) => selectUserCenterSection(element.getAttribute('data-user-center-section')));
  addBodyClickRoute(RANK, '[data-settings-action]', handleSettingsAction);
  doc.addEventListener('change', (event) => {
    const input = event.target?.closest?.('[data-settings-input]');
    if (input) handleSettingsInputChange(input);
  });
}
