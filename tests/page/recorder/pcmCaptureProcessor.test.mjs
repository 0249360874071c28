// The audio-thread processor run as it is, with the worklet scope's globals
// stood in for: what reaches the encoder, and when.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { importUi } from '../helpers/pageDom.mjs';

const registered = new Map();
globalThis.sampleRate = 2560; // a chunk of 100 ms is 256 frames
globalThis.registerProcessor = (name, processor) => registered.set(name, processor);
globalThis.AudioWorkletProcessor = class {
  constructor() {
    this.posted = [];
    this.port = { onmessage: null, postMessage: (message) => this.posted.push(message) };
  }
};
await importUi('recorder/pcmCaptureProcessor.js');
const Processor = registered.get('pellow-pcm-capture');

function makeProcessor(channelCount) {
  const processor = new Processor({ processorOptions: { channelCount } });
  processor.command = (command) => processor.port.onmessage({ data: command });
  return processor;
}

// One render quantum of 128 frames per channel, every sample `value`.
function quantum(...values) {
  return [values.map((value) => new Float32Array(128).fill(value))];
}

function chunks(processor) {
  return processor.posted.filter((message) => message.type === 'chunk').map((message) => new Int16Array(message.pcm));
}

function types(processor) {
  return processor.posted.map((message) => message.type);
}

test('the silence before the capture delivers is left out; recording begins with the first sound', () => {
  const processor = makeProcessor(1);
  for (let i = 0; i < 5; i += 1) processor.process(quantum(0));
  assert.deepEqual(processor.posted, []);
  processor.process(quantum(0.5));
  processor.process(quantum(0));
  assert.deepEqual(types(processor), ['started', 'chunk']);
  const [chunk] = chunks(processor);
  assert.equal(chunk.length, 256);
  assert.equal(chunk[0], Math.round(0.5 * 32767));
  assert.equal(chunk[255], 0, 'silence after the start is recorded');
});

test('a source that stays silent starts recording after two seconds', () => {
  const processor = makeProcessor(1);
  const quantaInTwoSeconds = (2 * 2560) / 128;
  for (let i = 0; i < quantaInTwoSeconds - 1; i += 1) processor.process(quantum(0));
  assert.deepEqual(processor.posted, []);
  processor.process(quantum(0));
  assert.deepEqual(types(processor), ['started']);
});

test('stereo is interleaved, mono input fills both channels, full scale is clamped', () => {
  const stereo = makeProcessor(2);
  stereo.process(quantum(1, -1));
  stereo.process(quantum(2, -0.25));
  const [pairs] = chunks(stereo);
  assert.deepEqual(Array.from(pairs.slice(0, 2)), [32767, -32768]);
  assert.deepEqual(Array.from(pairs.slice(256, 258)), [32767, -8192]);
  const widened = makeProcessor(2);
  widened.process(quantum(0.25));
  widened.process(quantum(0.25));
  assert.deepEqual(Array.from(chunks(widened)[0].slice(0, 4)), [8192, 8192, 8192, 8192]);
});

test('paused samples are dropped; a stop sends what is left, then "stopped", and ends processing', () => {
  const processor = makeProcessor(1);
  processor.process(quantum(0.1));
  processor.command('pause');
  processor.process(quantum(0.9));
  processor.command('resume');
  processor.process(quantum(0.2));
  processor.process(quantum(0.3));
  processor.command('stop');
  assert.deepEqual(types(processor), ['started', 'progress', 'chunk', 'chunk', 'stopped']);
  assert.deepEqual(processor.posted.map((message) => message.frames), [undefined, 128, 256, 384, 384], 'frames recorded so far');
  const [first, rest] = chunks(processor);
  assert.deepEqual([first[0], first[128]], [Math.round(0.1 * 32767), Math.round(0.2 * 32767)]);
  assert.deepEqual([rest.length, rest[0]], [128, Math.round(0.3 * 32767)]);
  assert.equal(processor.process(quantum(0.4)), false);
  processor.command('stop');
  assert.equal(types(processor).length, 5);
});

test('a block crossing the end of a chunk is split there, every frame in order in one chunk or the next', () => {
  const processor = makeProcessor(2);
  // Blocks of 100 frames; frame n carries n / 1000 on the left, its negative on the right.
  const block = (start) => [[0, 1].map((c) => Float32Array.from({ length: 100 }, (_, i) => ((c ? -1 : 1) * (start + i + 1)) / 1000))];
  for (const start of [0, 100, 200]) processor.process(block(start));
  processor.command('stop');
  const [first, rest] = chunks(processor);
  assert.deepEqual([first.length, rest.length], [512, 88]);
  const all = [...first, ...rest];
  const expected = Array.from({ length: 300 }, (_, n) => [Math.round(((n + 1) / 1000) * 32767), Math.round((-(n + 1) / 1000) * 32768)]).flat();
  assert.deepEqual(all, expected);
  assert.deepEqual(processor.posted.filter((message) => message.type === 'chunk').map((message) => message.frames), [256, 300]);
});
