// Where the listener is in the sound, as opposed to where the element is.
//
// Without a gain stage the two are the same. Once the element feeds an audio
// graph, this WebKit decodes about a second ahead into the graph's buffer:
// the element's time, its "ended" event and its pause all come early by that
// much. The heard position is then counted on the audio context's clock from
// the moment playback (or a seek of ours, which flushes the buffer) began.
// This WebKit also fires seeking and seeked events of its own while it fills
// the graph, with the element's time far ahead of what is heard; those are
// not ours and move nothing.
//
// Each player has its own clock, made for its volume runtime: the element it
// plays through now (runtime.audio) and its gain stage.
import { playsOnGainStage } from './volumeRuntime.js';

// A decoded sound, or an element apart from the stage, plays beside the gain
// stage: its own time is what is heard.
export function createHeardClock(runtime) {
  const clock = { anchored: false, position: 0, contextTime: 0, rate: 1, startAt: null, seekTarget: null };
  const element = () => runtime.audio;

  function usesGainStage() {
    return Boolean(runtime.audioContext) && playsOnGainStage(runtime);
  }

  function contextNow() {
    return runtime.audioContext?.currentTime ?? 0;
  }

  function currentRate() {
    return element().playbackRate > 0 ? element().playbackRate : 1;
  }

  function anchor(position) {
    clock.anchored = true;
    clock.position = position;
    clock.contextTime = contextNow();
    clock.rate = currentRate();
    clock.startAt = null;
  }

  // The element is about to play from this position.
  function noteStartPosition(seconds) {
    clock.anchored = false;
    clock.startAt = seconds;
  }

  // A seek of ours to this position was just asked for.
  function noteSeek(seconds) {
    noteStartPosition(seconds);
    clock.seekTarget = seconds;
  }

  // A new source: nothing of the old one's clock applies.
  function reset() {
    Object.assign(clock, { anchored: false, position: 0, contextTime: 0, startAt: null, seekTarget: null });
  }

  // Whether sound of the current source has come out since it was loaded or
  // last positioned.
  function isRunning() {
    return clock.anchored;
  }

  function heardTime() {
    const elementTime = element().currentTime;
    if (!usesGainStage()) return elementTime;
    if (!clock.anchored) return clock.startAt ?? elementTime;
    const counted = clock.position + (contextNow() - clock.contextTime) * clock.rate;
    return Math.max(0, Math.min(elementTime, counted));
  }

  // "playing": sound starts to come out from the noted position.
  function onPlaying() {
    if (element().paused) return;
    if (clock.startAt !== null) anchor(clock.startAt);
    else if (!clock.anchored) anchor(element().currentTime);
  }

  // "seeked": the end of a seek of ours restarts the count there. A seek of
  // the web view's own that lands behind what is heard (it restarts a fresh
  // source from its start) restarts the count where it landed; one that lands
  // ahead only tells how far the element has read.
  function onSeeked() {
    const audio = element();
    if (clock.seekTarget === null) {
      if (clock.anchored && !audio.paused && audio.currentTime < heardTime() - 0.001) anchor(audio.currentTime);
      return;
    }
    const target = clock.seekTarget;
    clock.seekTarget = null;
    if (audio.paused) noteStartPosition(target);
    else anchor(target);
  }

  function reanchorForRate() {
    if (clock.anchored) anchor(heardTime());
  }

  // The audio clock's time at which the listener reaches this position, or
  // null while the count has not begun.
  function contextTimeAt(position) {
    if (!usesGainStage() || !clock.anchored) return null;
    return clock.contextTime + (position - clock.position) / clock.rate;
  }

  return {
    runtime,
    usesGainStage,
    noteStartPosition,
    noteSeek,
    reset,
    isRunning,
    heardTime,
    onPlaying,
    onSeeked,
    reanchorForRate,
    contextTimeAt,
    playbackRate: currentRate,
  };
}
