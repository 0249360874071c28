// The real players on stand-in media elements (jsdom has none), watched from
// outside: the items the sound player started and the sound stops, in order.
import { importUi, settle } from './pageDom.mjs';
import { installFakeMedia } from '../playback/fakeMedia.mjs';

export async function watchRealPlayers(window) {
  const media = installFakeMedia(window);
  const mediaElements = await importUi('playback/mediaElements.js');
  const { forEachSoundElement } = await importUi('playback/soundElementPool.js');
  const playbackState = await importUi('playback/playbackState.js');
  const engine = await importUi('playback/soundEngine.js');
  const { bgmState } = await importUi('bgm/bgmState.js');
  const started = [];
  forEachSoundElement((element) => element.addEventListener('play', () => started.push(playbackState.currentItems.sound)));
  return {
    media, bgmAudio: mediaElements.bgmAudio, bgmState, forEachSoundElement,
    // The element the sound player plays through now.
    get soundAudio() { return mediaElements.soundAudio; }, engine, started, ...playbackState,
    // Lets a start run through its source lookup and the element's events.
    async settlePlayers(rounds = 20) {
      for (let i = 0; i < rounds; i += 1) await settle();
    },
    // Both players stand still and forget what they played.
    reset() {
      engine.stopCurrentSound();
      started.length = 0;
    },
  };
}
