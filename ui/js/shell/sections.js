// Validation of the section names of the settings page and the user centre.
import {
  settingsSections,
  settingsSectionIds,
  userCenterSections,
  userCenterSectionIds,
} from './tables.js';
import { settingsState, userCenterState } from './state.js';

export function normalizeSettingsSectionName(value) {
  return settingsSectionIds.has(value) ? value : settingsSections[0].id;
}

export function normalizeUserCenterSectionName(value) {
  return userCenterSectionIds.has(value) ? value : userCenterSections[0].id;
}

export function getSettingsSectionMeta() {
  settingsState.activeName = normalizeSettingsSectionName(settingsState.activeName);
  return settingsSections.find((section) => section.id === settingsState.activeName);
}

export function getUserCenterSectionMeta() {
  userCenterState.activeName = normalizeUserCenterSectionName(userCenterState.activeName);
  return userCenterSections.find((section) => section.id === userCenterState.activeName);
}
