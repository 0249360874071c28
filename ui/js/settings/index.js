// Entry of the settings page and the user centre: their renderers, the
// section refresh the other subsystems call, and their controls.
import { installPageHooks } from '../shell/pageHooks.js';
import { refreshSettingsSection, renderSettingsPage, renderUserCenterPage } from './settingsPage.js';
import { bindSettingsControls } from './settingsActions.js';

installPageHooks('settings', {
  renderSettingsPage,
  renderUserCenterPage,
  refreshSettingsSection,
});

bindSettingsControls();
