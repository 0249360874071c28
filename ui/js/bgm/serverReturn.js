// The music player after the sound server came back (see
// playback/soundServerReturn.js): its element's stream died with the old
// server, so the source is loaded afresh (a new media player, with a new
// stream) and a track that was playing goes on where it was heard. A track
// the server's loss stopped with a read error was playing too: the failure
// was the server's, not the file's.
import { bgmState } from './bgmState.js';
import { getCurrentBgmTrack } from './playlist.js';
import { pauseBgmPlayback, syncBgmCurrent } from './player.js';
import { bgmAudio, bgmClock, hasBgmSource } from './playbackPort.js';

export function renewBgmPlayback() {
  if (!hasBgmSource()) return;
  const track = getCurrentBgmTrack();
  const wasPlaying = bgmState.isPlaying || Boolean(bgmState.playbackError);
  const position = bgmClock.heardTime();
  pauseBgmPlayback();
  // Behind a gain stage the element stays captured by an audio context that
  // never runs again: the music stays silent until the application restarts.
  if (bgmClock.usesGainStage()) console.warn('the music player cannot go on: its gain stage was made before the sound server returned');
  bgmAudio.load();
  bgmState.isPlaying = false;
  bgmState.playbackError = '';
  bgmClock.reset();
  if (track && wasPlaying) syncBgmCurrent(track, true, { startAt: position });
}
