// Bringing the sound player up to date after the current sound was changed
// (the editor's save, a paste over the slot).
import { soundState } from '../playback/playbackState.js';
import { readCutRange } from '../playback/cutRange.js';
import { rerenderSoundsPage } from '../playback/soundView.js';
import { sameIndex } from './editorState.js';
import { applySoundLoop, playSoundEntity } from '../playback/soundEngine.js';

export function syncCurrentSoundAfterEditorSave(sound) {
  if (!sound || !sameIndex(soundState.currentId, sound.index)) return;
  if (soundState.isPlaying) {
    Promise.resolve()
      .then(() => playSoundEntity(sound, { forceRestart: true }))
      .catch((error) => console.error('restart after save failed', error));
    return;
  }
  const { clipStart, clipEnd } = readCutRange(sound.range);
  soundState.clipStart = clipStart;
  soundState.clipEnd = clipEnd;
  // The paused sound goes on inside its new cut.
  applySoundLoop();
  rerenderSoundsPage();
}
