// The preview player's pause and end clear the playing item.
import { recorderAudio } from '../playback/mediaElements.js';
import { recorderState } from './recorderState.js';
import { rerenderRecorderIfShown } from './feedback.js';

function previewStopped() {
  recorderState.activeRecordId = null;
  rerenderRecorderIfShown();
}

export function bindRecorderPreviewEvents() {
  recorderAudio?.addEventListener('pause', previewStopped);
  recorderAudio?.addEventListener('ended', previewStopped);
}
