// A sound server that went away and came back (restarted, or replaced by a
// headset change): the streams of the page's players and audio contexts died
// with the old server, and a context made before never runs again. The
// native side tells the page when the server is back; the players then go on
// with new elements, media players and contexts, so the next press plays.
import { listenNative } from '../shell/bridge.js';
import { soundState, soundClock } from './playbackState.js';
import { finishCurrentSound } from './soundEngine.js';
import { renewSoundElements } from './soundElementPool.js';
import { forgetDecodedPlayback, openDecodedPlayback } from './decodedSounds.js';

export const SOUND_SERVER_RETURNED_EVENT = 'audio-output-server-returned';

// A sound that played when the server went away was cut off with it: the
// player stands idle, nothing is blamed on the file.
export function renewSoundPlayback() {
  if (soundState.isPlaying || soundState.currentId !== null) finishCurrentSound();
  soundState.playbackError = '';
  renewSoundElements();
  forgetDecodedPlayback();
  soundClock.reset();
  // The new context is made now rather than inside the next press, which
  // it would hold back.
  openDecodedPlayback();
}

let listening = null;

// renewers: each player's own renewal, run in order; one that fails keeps
// none of the others from running.
export function listenForSoundServerReturn(renewers = [renewSoundPlayback]) {
  if (listening) return listening;
  listening = listenNative(SOUND_SERVER_RETURNED_EVENT, () => {
    for (const renew of renewers) {
      try {
        renew();
      } catch (error) {
        console.error('renewing a player after the sound server returned failed', error);
      }
    }
  }).catch((error) => {
    listening = null;
    console.error('listen for the sound server failed', error);
  });
  return listening;
}
