// Which road a press of the sound player takes, decided here and nowhere
// else.
//
// A decoded sound on the running audio context (see decodedSounds.js) is
// heard after the context's own latency whatever else plays; a media element
// opens a sound-server stream of its own, heard 100-160 ms after play() while
// another stream plays, and later still while the run's first media players
// are built. So a decoded sound ready at hand always plays decoded, and a
// press over a playing sound waits a moment for its decoding. A buffer's rate
// would change the pitch, so another speed keeps the element; a streamed or
// undecodable source has no decoded sound. While the page is hidden (the
// window minimised, a global hotkey pressed in another program) this WebKit
// holds the audio graph back and plays it again on the restore, so a hidden
// page plays on an element. An element plays behind the gain stage when its
// volume is above 100 %. That road is the worst: a
// stage's element is heard later still, by most of a second while its stage
// is built on a busy machine, and where it is heard is only known from its
// late "playing" event, so its cut ends and pauses drift by as much. A
// sound that would take it waits longer for its decoding.
// A new element's stream is heard 100-160 ms after play() while another
// plays, later on a busy machine: a decoding that ends within this is heard
// sooner. The decoded sound serves the starts after it either way.
export const DECODE_WAIT_MS = 100;
// A short file decodes within this also on a busy machine.
export const STAGE_DECODE_WAIT_MS = 300;

export const PRESS_ROADS = Object.freeze({
  // The decoded sound, now.
  decoded: 'decoded',
  // The decoded sound when it is decoded (or its context awake) within
  // DECODE_WAIT_MS, else a media element.
  decodedWithin: 'decoded-within',
  // The decoded sound when it is decoded within STAGE_DECODE_WAIT_MS, else a
  // media element behind the gain stage.
  decodedBeforeStage: 'decoded-before-stage',
  // A media element, its volume on the element.
  element: 'element',
  // A media element behind the gain stage.
  gainStage: 'gain-stage',
});

// press: {
//   pageHidden: the page is hidden (the window is minimised);
//   playing: a sound of the player plays now (the press replaces it);
//   rate: the playback rate the item asks for;
//   streamed: the source is streamed from the loopback server;
//   decodable: the source can be decoded (in memory, short, on a context);
//   decoded: its decoded sound is at hand;
//   contextRunning: the decoded sounds' context runs (else it must wake);
//   behindGainStage: an element would play through the gain stage.
// }
export function choosePressRoad(press) {
  const elementRoad = press.behindGainStage ? PRESS_ROADS.gainStage : PRESS_ROADS.element;
  if (press.pageHidden || press.rate !== 1 || press.streamed || !press.decodable) return elementRoad;
  if (press.decoded && press.contextRunning) return PRESS_ROADS.decoded;
  if (press.behindGainStage) return PRESS_ROADS.decodedBeforeStage;
  if (press.decoded || press.playing) return PRESS_ROADS.decodedWithin;
  return elementRoad;
}

export function isDecodedRoad(road) {
  return road === PRESS_ROADS.decoded || road === PRESS_ROADS.decodedWithin || road === PRESS_ROADS.decodedBeforeStage;
}

// How long a press on this road waits for its decoded sound.
export function decodeWaitMs(road) {
  return road === PRESS_ROADS.decodedBeforeStage ? STAGE_DECODE_WAIT_MS : DECODE_WAIT_MS;
}
