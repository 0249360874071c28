// Notices of the cloud pages and the re-render of whichever cloud page shows.
import { showToast } from '../shell/toasts.js';
import { state } from '../shell/state.js';
import { pageHooks } from '../shell/pageHooks.js';

export function setCloudStatus(message) {
  showToast(message);
}

export function quoted(name) {
  return `"${name ?? ''}"`;
}

export function rerenderCloudRoute() {
  if (state.route === 'cloud-sounds') pageHooks.renderCloudPage();
  else if (state.route === 'download-sounds') pageHooks.renderDownloadSoundsPage();
}
