// Entry of the page's update flow: the event subscriptions, the automatic
// check after start and the redraw of the update section.
import { installPageHooks } from '../shell/pageHooks.js';
import { bindAppUpdateEvents } from './updateEvents.js';
import { scheduleAutoUpdateCheck } from './updateCheck.js';
import { refreshUpdateSettingsSection } from './updateStatus.js';

installPageHooks({
  bindAppUpdateEvents,
  scheduleAutoUpdateCheck,
  refreshUpdateSettingsSection,
});
