// When the sound of a start behind the gain stage really came out, on the
// audio clock. The page hears of a start by the element's "playing" event,
// which on a busy machine comes up to a second after the sound began; a
// count begun then would let a cut run on and a pause land late by as much.
// A tap in the audio graph, beside the gain, notes the time of the first
// sample that is not silence after each start it is armed for, in the audio
// thread itself; the note reaches the page late, but tells the right time.
const PROCESSOR = 'pellow-heard-onset';
const PROCESSOR_CODE = `
registerProcessor('${PROCESSOR}', class extends AudioWorkletProcessor {
  constructor() {
    super();
    this.armed = null;
    this.port.onmessage = (event) => { this.armed = event.data; };
  }
  process(inputs) {
    if (this.armed === null) return true;
    const channels = inputs[0] || [];
    for (const samples of channels) {
      for (let i = 0; i < samples.length; i += 1) {
        if (Math.abs(samples[i]) > ${1e-4}) {
          this.port.postMessage({ start: this.armed, time: currentTime + i / sampleRate });
          this.armed = null;
          return true;
        }
      }
    }
    return true;
  }
});`;

// A start waits at most this long for the tap of a stage built just now.
export const ONSET_TAP_WAIT_MS = 1000;

function moduleUrl() {
  return URL.createObjectURL(new Blob([PROCESSOR_CODE], { type: 'text/javascript' }));
}

// Joins a tap to source on context; null where the graph has no worklets.
// tap.ready settles once it listens; tap.arm(start) listens for the onset
// of that start; onOnset(start, contextTime) hears of it.
export function attachOnsetTap(context, source, onOnset) {
  const NodeClass = globalThis.AudioWorkletNode;
  if (typeof NodeClass !== 'function' || typeof context?.audioWorklet?.addModule !== 'function') return null;
  const url = moduleUrl();
  let node = null;
  const ready = context.audioWorklet
    .addModule(url)
    .then(() => {
      node = new NodeClass(context, PROCESSOR, { numberOfInputs: 1, numberOfOutputs: 1, outputChannelCount: [1] });
      node.port.onmessage = (event) => onOnset(event.data.start, event.data.time);
      source.connect(node);
      // Its output is silence; joined to the output, the graph runs it.
      node.connect(context.destination);
      return true;
    })
    .catch((error) => {
      console.warn('the heard onset tap is not there', error);
      return false;
    })
    .finally(() => URL.revokeObjectURL(url));
  return {
    ready,
    arm(start) {
      node?.port.postMessage(start);
      return Boolean(node);
    },
  };
}

// Settles when the tap listens, or after ONSET_TAP_WAIT_MS at most.
export function whenOnsetTapReady(tap, waitMs = ONSET_TAP_WAIT_MS) {
  if (!tap) return Promise.resolve();
  let timer = null;
  return Promise.race([tap.ready, new Promise((resolve) => (timer = setTimeout(resolve, waitMs)))]).finally(() => clearTimeout(timer));
}
