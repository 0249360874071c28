// The recorder of a recording: the media recorder's life cycle ("inactive",
// "recording", "paused"; start, pause, resume, stop; the events "start",
// "dataavailable", "error" and "stop", and "progress" when a pause took
// effect) on a road this web view can take. An
// AudioWorklet hands 16-bit PCM chunks to the page, which sends them on to the
// native encoder (Opus in WebM); the file is only named in the media folder
// when `finish` completes it, and `discard` leaves none.
//
// "start" fires when the first captured samples arrive (the capture is silent
// for its first moments). The recorded time is counted in samples, not by the
// wall clock: the audio thread may render ahead of real time in bursts, and
// the count must be what the file holds.
import { invokeNative } from '../shell/bridge.js';
import { encodeBytesToBase64 } from '../playback/nativeBytes.js';

export const PCM_RECORDER_MIME_TYPE = 'audio/webm;codecs=opus';
const PROCESSOR_NAME = 'pellow-pcm-capture';
const PROCESSOR_MODULE = new URL('./pcmCaptureProcessor.js', import.meta.url).href;
// How long a stop waits for the audio thread's last chunk (a closed or
// stalled context never answers).
const STOP_WAIT_MS = 1500;
// Between two reports of the audio thread the count runs on the wall clock,
// never further than this past the last report.
const MAX_UNREPORTED_MS = 250;

function recorderEvent(type, fields = {}) {
  return Object.assign(new Event(type), fields);
}

export function isPcmRecorderAvailable() {
  const Context = globalThis.AudioContext || globalThis.webkitAudioContext;
  return typeof Context === 'function' && typeof globalThis.AudioWorkletNode === 'function';
}

export class PcmRecorder extends EventTarget {
  // source: the capture's MediaStreamAudioSourceNode; its context's rate is
  // the recording's rate.
  constructor(source, { channelCount = 1, audioBitsPerSecond = 128000 } = {}) {
    super();
    this.source = source;
    this.channelCount = Number(channelCount) === 2 ? 2 : 1;
    this.audioBitsPerSecond = Number(audioBitsPerSecond);
    this.mimeType = PCM_RECORDER_MIME_TYPE;
    this.state = 'inactive';
    this.started = false;
    this.discarded = false;
    this.sessionId = 0;
    this.node = null;
    this.failure = null;
    this.sending = Promise.resolve();
    this.stopWaiter = null;
    this.recordedFrames = 0;
    this.reportedAt = 0;
  }

  // Milliseconds of audio recorded, as far as the audio thread reported them.
  get recordedMs() {
    return (this.recordedFrames / this.source.context.sampleRate) * 1000;
  }

  // The running count: the reported time, and while recording the time since
  // that report.
  elapsedMs(now = Date.now()) {
    if (this.state !== 'recording' || !this.started) return this.recordedMs;
    return this.recordedMs + Math.min(Math.max(0, now - this.reportedAt), MAX_UNREPORTED_MS);
  }

  async start() {
    if (this.state !== 'inactive' || this.node) throw new Error('InvalidStateError: the recorder has already started');
    const context = this.source.context;
    await context.audioWorklet.addModule(PROCESSOR_MODULE);
    this.throwIfDiscarded();
    const answer = await invokeNative('start_recording_encoder', {
      request: { sampleRate: Math.round(context.sampleRate), channelCount: this.channelCount, bitrate: this.audioBitsPerSecond },
    });
    this.sessionId = Number(answer?.sessionId) || 0;
    if (!this.sessionId) throw new Error('录音编码器没有启动。');
    if (this.discarded) {
      this.abortSession();
      this.throwIfDiscarded();
    }
    try {
      this.node = new globalThis.AudioWorkletNode(context, PROCESSOR_NAME, {
        numberOfInputs: 1,
        numberOfOutputs: 0,
        channelCount: this.channelCount,
        channelCountMode: 'explicit',
        channelInterpretation: 'speakers',
        processorOptions: { channelCount: this.channelCount },
      });
      this.node.port.onmessage = (event) => this.onProcessorMessage(event.data);
      this.source.connect(this.node);
    } catch (error) {
      this.discard();
      throw error;
    }
    this.state = 'recording';
  }

  throwIfDiscarded() {
    if (this.discarded) throw new Error('AbortError: the recording was ended while it started');
  }

  pause() {
    if (this.state !== 'recording') return;
    this.state = 'paused';
    this.node.port.postMessage('pause');
  }

  resume() {
    if (this.state !== 'paused') return;
    this.state = 'recording';
    this.reportedAt = Date.now();
    this.node.port.postMessage('resume');
  }

  // Like the media recorder's: inactive at once, "stop" once the last chunk
  // has reached the encoder.
  stop() {
    if (this.state === 'inactive' || !this.node) return;
    this.state = 'inactive';
    new Promise((resolve) => {
      this.stopWaiter = resolve;
      setTimeout(resolve, STOP_WAIT_MS);
      this.node.port.postMessage('stop');
    })
      .then(() => {
        this.releaseNode();
        return this.sending;
      })
      .then(() => this.dispatchEvent(recorderEvent('stop')));
  }

  onProcessorMessage(message) {
    if (!message || this.discarded) return;
    if (Number.isFinite(message.frames)) {
      this.recordedFrames = message.frames;
      this.reportedAt = Date.now();
    }
    if (message.type === 'progress') {
      this.dispatchEvent(recorderEvent('progress'));
    } else if (message.type === 'started') {
      this.started = true;
      this.reportedAt = Date.now();
      this.dispatchEvent(recorderEvent('start'));
    } else if (message.type === 'chunk') {
      this.send(message.pcm);
    } else if (message.type === 'stopped') {
      this.stopWaiter?.();
    }
  }

  // Chunks go one after another, in order; the first failure ends the
  // recording ("error"), later chunks are dropped.
  send(pcm) {
    const bytes = new Uint8Array(pcm);
    if (!bytes.length) return;
    this.sending = this.sending.then(async () => {
      if (this.failure || !this.sessionId) return;
      try {
        await invokeNative('append_recording_pcm', { request: { sessionId: this.sessionId, pcm: encodeBytesToBase64(bytes) } });
        this.dispatchEvent(recorderEvent('dataavailable', { data: { size: bytes.length, type: this.mimeType } }));
      } catch (error) {
        this.failure = error;
        this.sessionId = 0;
        this.dispatchEvent(recorderEvent('error', { error }));
      }
    });
  }

  // Completes the file under `fileName` in the media folder; answers the
  // store's {mediaPath, filePath}. Rejects with the native failure text.
  async finish(fileName) {
    await this.sending;
    if (this.failure) throw this.failure;
    const sessionId = this.sessionId;
    this.sessionId = 0;
    if (!sessionId) throw new Error('录音会话已结束。');
    const answer = await invokeNative('finish_recording_encoder', { request: { sessionId, filename: fileName } });
    return { mediaPath: String(answer?.mediaPath ?? ''), filePath: String(answer?.filePath ?? '') };
  }

  // Ends the recording without a file, whatever state it is in.
  discard() {
    this.discarded = true;
    this.state = 'inactive';
    this.releaseNode();
    this.stopWaiter?.();
    this.abortSession();
  }

  abortSession() {
    const sessionId = this.sessionId;
    this.sessionId = 0;
    if (!sessionId) return;
    this.sending
      .then(() => invokeNative('abort_recording_encoder', { request: { sessionId } }))
      .catch((error) => console.error('abort_recording_encoder failed', error));
  }

  releaseNode() {
    if (!this.node) return;
    try {
      this.source.disconnect(this.node);
    } catch {
      // Already disconnected.
    }
    this.node.port.onmessage = null;
    this.node = null;
  }
}
