// The cloud library page, with its handlers bound to the page region the
// first time it is drawn.
import { dom } from '../shell/dom.js';
import { bindCloudPageEvents } from './cloudPageEvents.js';
import { drawCloudPage } from './cloudPageView.js';

export function renderCloudPage(options) {
  if (!dom.cloudWrap) return;
  bindCloudPageEvents(dom.cloudWrap);
  drawCloudPage(options);
}
