// Releasing everything a recording opened.
import { recorderRuntime, emptyRecorderRuntime } from './recorderState.js';
import { stopRecorderTicker, resetRecorderWaveform } from './levelBars.js';

function stopTracks(stream) {
  try {
    for (const track of stream?.getTracks?.() ?? []) track.stop();
  } catch {
    // A track that is gone already needs no stop.
  }
}

export function cleanupRecorderRuntime() {
  stopRecorderTicker();
  // A recording still held here was not kept: its encoder leaves no file.
  recorderRuntime.recorder?.discard();
  stopTracks(recorderRuntime.stream);
  stopTracks(recorderRuntime.screenStream);
  for (const stream of recorderRuntime.sourceStreams) stopTracks(stream);
  try {
    recorderRuntime.analyser?.disconnect?.();
  } catch {
    // Already disconnected.
  }
  try {
    const closing = recorderRuntime.audioContext?.close?.();
    closing?.catch?.(() => {});
  } catch {
    // Already closed.
  }
  Object.assign(recorderRuntime, emptyRecorderRuntime());
  resetRecorderWaveform();
}
