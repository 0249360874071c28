// Entry of the page's update flow: the event subscriptions, the automatic
// check after start and the redraw of the update section. The page's entry
// starts them (startupSteps in page.js); nothing here plugs into the shell.
export { bindAppUpdateEvents } from './updateEvents.js';
export { scheduleAutoUpdateCheck } from './updateCheck.js';
export { refreshUpdateSettingsSection } from './updateStatus.js';
