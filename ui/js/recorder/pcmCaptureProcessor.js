// Runs on the audio thread: turns the captured input into interleaved 16-bit
// PCM chunks of about 100 ms for the native encoder.
//
// The capture delivers plain zeros for its first 0.25-1 s. The recording (and
// the page's count) begins with the first sound that really arrives; a source
// that stays digitally silent (a muted microphone) begins after two seconds,
// so it still records its silence. While paused, incoming samples are dropped.
//
// Messages to the page: {type: "started"} once, {type: "chunk", pcm, frames}
// per chunk (an ArrayBuffer; frames: all frames recorded so far), {type:
// "progress", frames} when a pause takes effect, {type: "stopped", frames}
// after the last chunk. Commands from the page: "pause", "resume", "stop".

const CHUNK_SECONDS = 0.1;
const SILENT_START_SECONDS = 2;

function hasSignal(input) {
  for (const channel of input) {
    for (let i = 0; i < channel.length; i += 1) if (channel[i] !== 0) return true;
  }
  return false;
}

function toInt16(value) {
  const clamped = value > 1 ? 1 : value < -1 ? -1 : value;
  return clamped < 0 ? Math.round(clamped * 32768) : Math.round(clamped * 32767);
}

export class PcmCaptureProcessor extends AudioWorkletProcessor {
  constructor(options) {
    super();
    this.channels = options?.processorOptions?.channelCount === 2 ? 2 : 1;
    this.chunkFrames = Math.max(128, Math.round(sampleRate * CHUNK_SECONDS));
    this.silentStartFrames = Math.round(sampleRate * SILENT_START_SECONDS);
    this.buffer = new Int16Array(this.chunkFrames * this.channels);
    this.filled = 0;
    this.recordedFrames = 0;
    this.framesWaited = 0;
    this.live = false;
    this.started = false;
    this.paused = false;
    this.stopped = false;
    this.port.onmessage = (event) => this.handleCommand(event.data);
  }

  handleCommand(command) {
    if (this.stopped) return;
    if (command === 'pause') {
      this.paused = true;
      this.port.postMessage({ type: 'progress', frames: this.recordedFrames });
    } else if (command === 'resume') {
      this.paused = false;
    } else if (command === 'stop') {
      this.postChunk();
      this.stopped = true;
      this.port.postMessage({ type: 'stopped', frames: this.recordedFrames });
    }
  }

  process(inputs) {
    if (this.stopped) return false;
    const input = inputs[0] ?? [];
    const frames = input[0]?.length ?? 0;
    if (!frames) return true;
    if (!this.live) {
      this.framesWaited += frames;
      this.live = hasSignal(input) || this.framesWaited >= this.silentStartFrames;
      if (!this.live) return true;
    }
    if (this.paused) return true;
    if (!this.started) {
      this.started = true;
      this.port.postMessage({ type: 'started' });
    }
    this.append(input, frames);
    return true;
  }

  // Runs up to the end of the chunk at a time, one channel after the other:
  // this is the audio thread's work for every sample recorded.
  append(input, frames) {
    const last = input.length - 1;
    const step = this.channels;
    for (let from = 0; from < frames; ) {
      const count = Math.min(frames - from, this.chunkFrames - this.filled);
      for (let c = 0; c < step; c += 1) {
        const samples = input[Math.min(c, last)];
        let at = this.filled * step + c;
        for (let i = from; i < from + count; i += 1, at += step) this.buffer[at] = toInt16(samples[i]);
      }
      this.filled += count;
      this.recordedFrames += count;
      from += count;
      if (this.filled === this.chunkFrames) this.postChunk();
    }
  }

  postChunk() {
    if (!this.filled) return;
    const pcm = this.buffer.slice(0, this.filled * this.channels).buffer;
    this.filled = 0;
    this.port.postMessage({ type: 'chunk', pcm, frames: this.recordedFrames }, [pcm]);
  }
}

// The page creates its node by this name (pcmRecorder.js).
registerProcessor('pellow-pcm-capture', PcmCaptureProcessor);
