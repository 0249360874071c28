// The controller's play/pause button.
import { dom } from '../shell/dom.js';
import { togglePlayPause } from './soundEngine.js';

export function bindPlayPauseButton() {
  dom.playPauseBtn?.addEventListener('click', () => togglePlayPause());
}
