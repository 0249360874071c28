// The preview player's controls, as both cloud pages hand their clicks and
// inputs on.
import { toggleCloudPlayer, stepCloudPlayer, seekCloudPlayer, setCloudPreviewVolume } from './cloudPlayer.js';

const PLAYER_ACTIONS = {
  'player-toggle': () => toggleCloudPlayer(),
  'player-prev': () => stepCloudPlayer(-1),
  'player-next': () => stepCloudPlayer(1),
};

// Answers true when the click was the player's.
export function handleCloudPlayerClick(target, event) {
  const progress = target.closest('[data-cloud-player-progress]');
  if (progress) {
    const box = progress.getBoundingClientRect();
    if (box.width > 0) seekCloudPlayer((event.clientX - box.left) / box.width);
    return true;
  }
  const button = target.closest('[data-cloud-action]');
  const action = button && !button.disabled ? PLAYER_ACTIONS[button.getAttribute('data-cloud-action')] : null;
  if (!action) return false;
  action();
  return true;
}

export function handleCloudPlayerValue(target) {
  if (!target.hasAttribute('data-cloud-volume')) return false;
  setCloudPreviewVolume(target.value);
  return true;
}
