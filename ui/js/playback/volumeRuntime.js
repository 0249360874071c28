// Applying volume factors to a player: the element alone up to 100 %, or a
// gain stage of an audio graph behind it, and the 30 ms timers of ramps and
// fade-ins.
import { state } from '../shell/state.js';
import { roundFactor, splitVolumeFactor } from './volumeMath.js';
import { applyAudioOutputToContext } from './outputRouting.js';
import { isDecodedSoundElement } from './decodedSoundElement.js';
import { setElementVolume } from './mediaElements.js';

export const VOLUME_TICK_MS = 30;

export function stopRuntimeTimer(runtime, key) {
  if (runtime[key]) clearInterval(runtime[key]);
  runtime[key] = null;
}

// A 30 ms tick under runtime[key] while step answers true. A tick of a
// timer that was replaced meanwhile does nothing, so two never fight.
function startRuntimeTimer(runtime, key, step) {
  stopRuntimeTimer(runtime, key);
  const handle = setInterval(() => {
    if (runtime[key] !== handle) {
      clearInterval(handle);
      return;
    }
    if (!step()) stopRuntimeTimer(runtime, key);
  }, VOLUME_TICK_MS);
  runtime[key] = handle;
}

function disconnectQuietly(node) {
  try {
    node?.disconnect();
  } catch {
    // already disconnected
  }
}

// Builds the gain stage once, on the element the player plays through now;
// true when it is there. Once built, that element's sound always passes
// through it (see playsOnGainStage).
export function ensureManagedAudioBoost(runtime) {
  if (!runtime?.audio) return false;
  if (runtime.audioContext && runtime.gainNode) {
    runtime.audioContext.resume?.()?.catch?.(() => {});
    return true;
  }
  const AudioContextClass = globalThis.AudioContext || globalThis.webkitAudioContext;
  if (typeof AudioContextClass !== 'function') return false;
  let context = null;
  let source = null;
  try {
    context = new AudioContextClass();
    source = context.createMediaElementSource(runtime.audio);
    const gain = context.createGain();
    source.connect(gain);
    gain.connect(context.destination);
    gain.gain.value = 1;
    runtime.audioContext = context;
    runtime.mediaSource = source;
    runtime.gainNode = gain;
    runtime.stageAudio = runtime.audio;
    context.resume?.()?.catch?.(() => {});
    applyAudioOutputToContext(context, state.audioOutputDeviceId || 'default').catch(() => {});
    return true;
  } catch (error) {
    console.error('ensureManagedAudioBoost failed', error);
    // An element already captured by the graph would fall silent: keep it
    // audible at up to 100 %.
    if (source && context) {
      disconnectQuietly(source);
      try {
        source.connect(context.destination);
      } catch {
        // nothing more to try
      }
    }
    runtime.audioContext = null;
    runtime.mediaSource = null;
    runtime.gainNode = null;
    runtime.stageAudio = null;
    return false;
  }
}

// An element apart from the gain stage carries the volume, up to 100 %. The
// element that feeds the gain stage is another: this WebKit ignores its own
// volume (and applies it ahead of what is heard), so the whole factor goes
// to the gain and the element stays at full volume.
// The stage is only used here, never built: joined to an element whose
// pipeline already runs, this WebKit skips part of the sound, so the players
// build it before they load a source (prepareGainStage). Without it, factors
// above 1 play at 100 %.
export function setManagedAudioVolume(runtime, factor) {
  if (!runtime?.audio) return;
  const { managed, element, gain } = splitVolumeFactor(factor);
  runtime.managedVolume = managed;
  if (isDecodedSoundElement(runtime.audio)) {
    runtime.audio.setGainFactor(gain);
    return;
  }
  if (!playsOnGainStage(runtime)) {
    setElementVolume(runtime.audio, element);
    return;
  }
  setElementVolume(runtime.audio, 1);
  runtime.gainNode.gain.value = isStageSilent(runtime) ? 0 : gain;
}

// Whether the player plays through the element the gain stage was built
// on. A decoded sound carries the whole factor on its own gain, and the
// sound player's other elements (see soundElementPool.js) theirs on the
// element; the stage's element stands still meanwhile.
export function playsOnGainStage(runtime) {
  return Boolean(runtime.gainNode) && runtime.stageAudio === runtime.audio;
}

// Silent by the player's own pause or stop, or past the silence set on the
// audio clock: a ramp's tick there must not bring the sound back.
function isStageSilent(runtime) {
  if (runtime.silenced) return true;
  const at = runtime.silenceAt;
  return typeof at === 'number' && (runtime.audioContext?.currentTime ?? 0) >= at;
}

// The stage falls silent at this time of the audio clock. The clock runs in
// the audio thread, so the silence comes at its sample even while the page's
// timers run late on a busy machine. A later call replaces it.
export function silenceGainStageAt(runtime, contextTime) {
  const param = runtime.gainNode?.gain;
  if (!param || typeof param.setValueAtTime !== 'function' || !Number.isFinite(contextTime)) return false;
  if (typeof runtime.silenceAt === 'number' && Math.abs(runtime.silenceAt - contextTime) < 0.0005) return true;
  cancelGainStageSilence(runtime);
  param.setValueAtTime(0, Math.max(0, contextTime));
  runtime.silenceAt = contextTime;
  return true;
}

// Drops the silence set on the audio clock; the stage sounds at the
// player's volume again unless the player holds it silent.
export function cancelGainStageSilence(runtime) {
  if (typeof runtime.silenceAt !== 'number') return;
  runtime.silenceAt = null;
  const param = runtime.gainNode?.gain;
  if (!param) return;
  param.cancelScheduledValues?.(runtime.audioContext?.currentTime ?? 0);
  param.value = runtime.silenced ? 0 : runtime.managedVolume;
}

// Behind a gain stage a paused element still pushes the first moments after
// its position into the graph, which are heard as a blip; the player holds
// the stage silent from a pause or stop of its own until it plays again.
// The volume it keeps is not changed by this.
export function silenceGainStage(runtime, silent) {
  // Unsilenced, the standing element would be heard as a blip.
  runtime.silenced = Boolean(silent) || !playsOnGainStage(runtime);
  // A silence set for the old position has no meaning after a pause, a stop
  // or a new start.
  cancelGainStageSilence(runtime);
  if (runtime.gainNode) runtime.gainNode.gain.value = runtime.silenced ? 0 : runtime.managedVolume;
}

// After the sound server came back: the stage's audio context never runs
// again, and its element stays captured by it, so the stage is let go with
// the element; the player's next start above 100 % builds a new one on a new
// element.
export function dropGainStage(runtime) {
  const context = runtime.audioContext;
  disconnectQuietly(runtime.gainNode);
  Object.assign(runtime, { audioContext: null, mediaSource: null, gainNode: null, stageAudio: null, silenced: false, silenceAt: null });
  context?.close?.()?.catch?.(() => {});
}

// Whether a source loaded now at this factor plays through the gain stage
// (see prepareGainStage). A player with one element plays every source
// through the stage once it is built; one with elements apart from the
// stage (stageAboveFullOnly) only those above 100 %.
export function playsBehindGainStage(runtime, factor) {
  if (factor > 1) return true;
  return Boolean(runtime.gainNode) && !runtime.stageAboveFullOnly;
}

// Builds the gain stage on the player's element about to load a source
// through it, or wakes the one built (a suspended context would hold the
// sound back); answers whether it was built just now.
export function readyGainStage(runtime) {
  if (runtime.gainNode) {
    ensureManagedAudioBoost(runtime);
    return false;
  }
  return ensureManagedAudioBoost(runtime);
}

// Builds the gain stage for a player about to load a source at this factor;
// answers whether it was built just now.
export function prepareGainStage(runtime, factor) {
  return playsBehindGainStage(runtime, factor) && readyGainStage(runtime);
}

function startingVolume(element, runtime) {
  if (Number.isFinite(runtime.managedVolume) && runtime.managedVolume >= 0) return runtime.managedVolume;
  const own = Number(element.volume);
  return Number.isFinite(own) ? Math.min(1, Math.max(0, own)) : 1;
}

// A linear ramp from the volume last set; a new ramp on the same timer key
// replaces the running one, so ramps never fight.
export function animateAudioVolume(element, runtime, timerKey, target, duration) {
  if (!element) return;
  stopRuntimeTimer(runtime, timerKey);
  const start = startingVolume(element, runtime);
  const goal = Math.max(0, Number(target) || 0);
  if (!(duration > 0) || Math.abs(goal - start) < 0.001) {
    setManagedAudioVolume(runtime, goal);
    return;
  }
  const began = Date.now();
  startRuntimeTimer(runtime, timerKey, () => {
    const ratio = Math.min(1, (Date.now() - began) / duration);
    setManagedAudioVolume(runtime, roundFactor(start + (goal - start) * ratio));
    return ratio < 1;
  });
}

function isAudible(element) {
  return !element.paused && element.readyState >= 2;
}

// From silence to the target over the fade length. The fade's clock runs
// from the moment the element really plays, so a slow first load does not
// eat the fade.
export function startFadeIn(runtime, target, lengthMs) {
  stopRuntimeTimer(runtime, 'fadeTimer');
  setManagedAudioVolume(runtime, 0);
  let began = null;
  startRuntimeTimer(runtime, 'fadeTimer', () => {
    if (began === null) {
      if (!isAudible(runtime.audio)) return true;
      began = Date.now();
    }
    const ratio = Math.min(1, (Date.now() - began) / lengthMs);
    setManagedAudioVolume(runtime, roundFactor(target * ratio));
    return ratio < 1;
  });
}
