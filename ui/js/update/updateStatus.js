// The status sentence of the update section, and its redraw.
import { state, settingsState } from '../shell/state.js';
import { pageHooks } from '../shell/pageHooks.js';

export function refreshUpdateSettingsSection() {
  if (state.route === 'settings' && settingsState.activeName === 'update') pageHooks.renderSettingsPage();
}

export function setUpdateStatus(text = '', tone = 'info') {
  state.updateStatusText = text;
  state.updateStatusTone = tone;
  refreshUpdateSettingsSection();
}
