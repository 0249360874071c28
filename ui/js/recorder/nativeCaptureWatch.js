// The native capture's figures as the page shows them: the recorded time (in
// samples the file holds, not by the wall clock) and the level spectrum,
// polled from the native side. It stands in for the level analyser
// (`getByteFrequencyData`) and tells once when the capture stopped by itself.
import { invokeNative } from '../shell/bridge.js';

const POLL_MS = 160;
const BINS = 128;

export class NativeCaptureWatch {
  constructor(onInterrupted = () => {}) {
    this.onInterrupted = onInterrupted;
    this.recordedMs = 0;
    this.levels = new Uint8Array(BINS);
    this.frequencyBinCount = BINS;
    this.timer = null;
    this.pending = null;
    this.interrupted = false;
    this.paused = false;
  }

  start() {
    this.stop();
    this.timer = setInterval(() => this.poll(), POLL_MS);
    this.poll();
  }

  stop() {
    if (this.timer !== null) clearInterval(this.timer);
    this.timer = null;
  }

  pause() {
    this.paused = true;
    this.levels.fill(0);
  }

  resume() {
    this.paused = false;
  }

  // One question at a time: a slow answer never piles up others.
  poll() {
    if (!this.pending) {
      this.pending = invokeNative('get_capture_recording_status')
        .then((status) => this.take(status))
        .catch((error) => console.error('get_capture_recording_status failed', error))
        .finally(() => {
          this.pending = null;
        });
    }
    return this.pending;
  }

  // A question asked after everything before it: its answer is no older than now.
  async refresh() {
    await this.pending;
    return this.poll();
  }

  take(status) {
    if (!status || this.timer === null) return;
    const recorded = Number(status.recordedMs);
    if (Number.isFinite(recorded) && recorded >= this.recordedMs) this.recordedMs = recorded;
    if (Array.isArray(status.levels) && !this.paused) {
      for (let i = 0; i < BINS; i += 1) this.levels[i] = Number(status.levels[i]) || 0;
    }
    const reason = typeof status.interruption === 'string' ? status.interruption : '';
    if (reason && !this.interrupted) {
      this.interrupted = true;
      this.onInterrupted(reason);
    }
  }

  elapsedMs() {
    return this.recordedMs;
  }

  getByteFrequencyData(target) {
    target.set(this.levels.subarray(0, target.length));
  }

  disconnect() {
    this.stop();
  }
}
