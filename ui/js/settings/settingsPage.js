// The settings page (route "settings") and the user centre (route
// "user-center"), drawn from their stored section states.
import { state, settingsState, userCenterState } from '../shell/state.js';
import { dom } from '../shell/dom.js';
import { settingsSections, userCenterSections } from '../shell/tables.js';
import { getSettingsSectionMeta, getUserCenterSectionMeta } from '../shell/sections.js';
import { audioOutputState, hydrateAudioOutputDevices } from '../playback/outputDevices.js';
import { renderCenterMenu, renderCenterPanel } from './centerLayout.js';
import { renderCenterSectionContent } from './sectionContent.js';

// The channel section needs a device listing; the first showing starts one.
export function refreshOutputDevicesWhenUnknown() {
  if (audioOutputState.devices.length || audioOutputState.refreshing) return;
  hydrateAudioOutputDevices({ silent: true }).catch((error) => console.error('refresh outputs failed', error));
}

export function renderSettingsPage() {
  const section = getSettingsSectionMeta();
  if (section.id === 'channel') refreshOutputDevicesWhenUnknown();
  if (dom.settingsMenu) {
    dom.settingsMenu.innerHTML = renderCenterMenu('设置中心', settingsSections, section.id, 'data-settings-section');
  }
  if (dom.settingsPanel) {
    dom.settingsPanel.innerHTML = renderCenterPanel(section, renderCenterSectionContent(section.id));
  }
}

export function renderUserCenterPage() {
  const section = getUserCenterSectionMeta();
  if (!dom.userWrap) return;
  dom.userWrap.innerHTML = '<div class="settings-center">'
    + `<div class="settings-menu">${renderCenterMenu('个人中心', userCenterSections, section.id, 'data-user-center-section')}</div>`
    + `<div class="settings-panel">${renderCenterPanel(section, renderCenterSectionContent(section.id))}</div>`
    + '</div>';
}

// Redraws only when that section is the one on screen.
export function refreshSettingsSection(sectionId) {
  if (state.route === 'settings' && settingsState.activeName === sectionId) renderSettingsPage();
  else if (state.route === 'user-center' && userCenterState.activeName === sectionId) renderUserCenterPage();
}
