// Ready media elements for the sound player.
//
// A sound that gave way to another stays loaded in its own paused element,
// so playing it again is a play() on an element that already holds it. A
// sound never played before goes to a warm spare: an element that has
// loaded a moment of silence once, since this WebKit builds an element's
// media player on its first source, which holds the page for 45-70 ms and
// makes that first load slower. Spares are made one at a time while the
// board is quiet. Long sounds are not kept.
//
// A sound above 100 % plays on the element the gain stage was built on: the
// audio graph holds that element for good, and the element is never parked,
// made a spare or let go. Every other sound plays on the other elements, as
// if there were no stage, so one sound above 100 % does not change the road
// of the sounds after it.
import { soundAudio, useSoundElement, createMediaElement, hasMediaSource } from './mediaElements.js';
import { soundRuntime } from './playbackState.js';
import { elementDuration } from './playerCore.js';
import { buildSilentWavBytes } from './demoTone.js';
import { encodeBytesToBase64 } from './nativeBytes.js';
import { isDecodedSoundElement } from './decodedSoundElement.js';
import { dropGainStage } from './volumeRuntime.js';

// Sounds kept loaded plus spares; each holds a media player of its own.
export const MAX_READY_ELEMENTS = 12;
export const MAX_SPARE_ELEMENTS = 2;
// A longer sound would keep its decoded data for nothing.
export const MAX_PARKED_SECONDS = 30;
// Quiet time after a start before a spare is made.
export const SPARE_DELAY_MS = 400;

// url -> element, oldest first.
const parked = new Map();
const spares = [];
const everyElement = new Set();
const adopted = new WeakSet();
const elementWatchers = [];
let spareTimer = null;
let silenceUrl = '';

function silentSource() {
  if (!silenceUrl) silenceUrl = `data:audio/wav;base64,${encodeBytesToBase64(buildSilentWavBytes())}`;
  return silenceUrl;
}

function adopt(element) {
  if (!element || adopted.has(element)) return element;
  adopted.add(element);
  // A decoded sound goes with its data once the decoded sounds let it go.
  if (!isDecodedSoundElement(element)) everyElement.add(element);
  for (const watch of elementWatchers) watch(element);
  return element;
}

adopt(soundAudio);

// Calls watch for every element the sound player has played through or may
// play through, now and later: the sound events listen on all of them and
// act only on the current one.
export function forEachSoundElement(watch) {
  elementWatchers.push(watch);
  for (const element of everyElement) watch(element);
}

export function parkedSoundElements() {
  return [...parked.values()];
}

export function spareSoundElements() {
  return [...spares];
}

function readyCount() {
  return parked.size + spares.length;
}

// The element the gain stage was built on, while the stage is there.
function stageElement() {
  return soundRuntime.gainNode ? soundRuntime.stageAudio : null;
}

function isStageElement(element) {
  return Boolean(element) && element === stageElement();
}

// The element lets go of its source and whatever it decoded.
function drop(element) {
  element.pause();
  element.removeAttribute('src');
  element.load();
}

function makeSpare(element = createMediaElement()) {
  if (!element) return;
  element.crossOrigin = null;
  element.src = silentSource();
  element.load();
  spares.push(adopt(element));
}

function scheduleSpare() {
  clearTimeout(spareTimer);
  spareTimer = null;
  if (spares.length >= MAX_SPARE_ELEMENTS || readyCount() >= MAX_READY_ELEMENTS) return;
  spareTimer = setTimeout(() => {
    spareTimer = null;
    if (spares.length >= MAX_SPARE_ELEMENTS || readyCount() >= MAX_READY_ELEMENTS) return;
    makeSpare();
    scheduleSpare();
  }, SPARE_DELAY_MS);
}

// Spares are made once the page has started and has been quiet a while.
export function startSparingSoundElements() {
  scheduleSpare();
}

// An element for a sound not held anywhere: a spare, else the one holding
// the sound played longest ago, else a new one.
function takeFree() {
  if (spares.length) return spares.shift();
  const oldest = parked.entries().next().value;
  if (oldest) {
    parked.delete(oldest[0]);
    return oldest[1];
  }
  return adopt(createMediaElement());
}

function isWorthKeeping(element) {
  if (!hasMediaSource(element) || element.error || element.readyState < 1) return false;
  const duration = elementDuration(element);
  return duration > 0 && duration <= MAX_PARKED_SECONDS;
}

// The element that gave way: kept for its sound, else turned into a spare
// when there is room, else let go. A decoded sound stays with the decoded
// sounds, ready at its start; the stage's element stands aside, silent (see
// silenceGainStage), for the next sound above 100 %.
function retire(element) {
  if (isDecodedSoundElement(element)) {
    element.rewindQuietly();
    return;
  }
  element.pause();
  if (isStageElement(element)) return;
  const url = element.getAttribute('src');
  if (isWorthKeeping(element) && !parked.has(url)) {
    try {
      element.currentTime = 0;
    } catch {
      // nothing decoded yet: it starts at 0 anyway
    }
    parked.set(url, element);
    while (readyCount() > MAX_READY_ELEMENTS) {
      const [oldUrl, oldElement] = parked.entries().next().value;
      parked.delete(oldUrl);
      drop(oldElement);
    }
    return;
  }
  if (spares.length < MAX_SPARE_ELEMENTS && readyCount() < MAX_READY_ELEMENTS) makeSpare(element);
  else drop(element);
}

function releaseAll() {
  clearTimeout(spareTimer);
  spareTimer = null;
  for (const element of parked.values()) drop(element);
  for (const element of spares) drop(element);
  parked.clear();
  spares.length = 0;
}

// The element for url when neither a decoded sound nor the stage plays it:
// the current one when it holds url or nothing yet, else the one holding
// url, else a free one.
function mediaElementFor(url, current) {
  const ownElement = !isDecodedSoundElement(current) && !isStageElement(current);
  if (ownElement && (!hasMediaSource(current) || current.getAttribute('src') === url)) return current;
  const held = parked.get(url);
  parked.delete(url);
  return held ?? takeFree();
}

function use(element) {
  useSoundElement(adopt(element));
  soundRuntime.audio = element;
}

// Before the sound player loads url: it switches to the decoded sound given
// (see decodedSounds.js), else, for a sound through the gain stage (staged),
// to the stage's element, else to the media element for url. A staged sound
// before the stage is built gets an element of its own, which the stage is
// then built on. Answers whether it switched (the player then starts from a
// fresh state).
export function switchSoundElementFor(url, { decoded = null, staged = false } = {}) {
  const current = soundAudio;
  scheduleSpare();
  if (!current) return false;
  const next = decoded ?? (staged ? stageElement() : null) ?? mediaElementFor(url, current);
  if (!next || next === current) return false;
  retire(current);
  use(next);
  return true;
}

// After the sound server came back: a media element that was loaded before
// keeps a sound-server stream that died with the old server (its next play
// fails, or waits for good), and the gain stage's element is held by an
// audio context that never runs again. Every element is let go, the stage
// with them, and the player goes on with a new element; spares are made
// anew while the board is quiet.
export function renewSoundElements() {
  const current = soundAudio;
  const stage = stageElement();
  releaseAll();
  if (stage && stage !== current) drop(stage);
  if (current && !isDecodedSoundElement(current)) drop(current);
  dropGainStage(soundRuntime);
  const fresh = createMediaElement();
  if (fresh) use(fresh);
  scheduleSpare();
}

// A cached source that is let go (its blob address revoked) takes the
// element holding it along.
export function forgetParkedSource(url) {
  const element = parked.get(url);
  if (!element) return;
  parked.delete(url);
  drop(element);
}
