// A stand-in for the web view's media elements and audio graph: jsdom has
// neither. Elements keep their own clock, which a test moves; their events
// follow in the order a browser sends them, each as its own microtask.
export function installFakeMedia(window, { defaultDuration = 3 } = {}) {
  const states = new WeakMap();
  const control = {
    durations: new Map(),
    failing: new Set(),
    refusing: new Set(),
    loads: [],
    // Metadata comes by itself after a load unless this is false.
    autoMetadata: true,
    // The length of a source without its own entry in durations.
    defaultDuration,
  };
  const proto = window.HTMLMediaElement.prototype;

  function st(element) {
    if (!states.has(element)) {
      states.set(element, { readyState: 0, currentTime: 0, duration: Number.NaN, paused: true, ended: false, seeking: false, error: null });
    }
    return states.get(element);
  }

  function fire(element, type) {
    queueMicrotask(() => element.dispatchEvent(new window.Event(type)));
  }

  function define(name, get, set) {
    Object.defineProperty(proto, name, { configurable: true, get() { return get(st(this)); }, ...(set ? { set(v) { set(this, st(this), v); } } : {}) });
  }

  define('readyState', (s) => s.readyState);
  define('duration', (s) => s.duration);
  define('paused', (s) => s.paused);
  define('ended', (s) => s.ended);
  define('seeking', (s) => s.seeking);
  define('error', (s) => s.error);
  define('currentTime', (s) => s.currentTime, (element, s, value) => {
    s.currentTime = Number.isFinite(s.duration) ? Math.min(Math.max(0, value), s.duration) : Math.max(0, value);
    s.ended = false;
    s.seeking = true;
    fire(element, 'seeking');
    queueMicrotask(() => {
      s.seeking = false;
      element.dispatchEvent(new window.Event('seeked'));
    });
  });

  proto.load = function load() {
    const s = st(this);
    const src = this.getAttribute('src') || '';
    control.loads.push(src);
    Object.assign(s, { readyState: 0, currentTime: 0, duration: Number.NaN, paused: true, ended: false, seeking: false, error: null });
    fire(this, 'emptied');
    if (!src) return;
    if (control.failing.has(src)) {
      queueMicrotask(() => control.fail(this, 4));
    } else if (control.autoMetadata) {
      queueMicrotask(() => control.metadata(this, control.durations.get(src) ?? control.defaultDuration));
    }
  };

  proto.play = function play() {
    const s = st(this);
    const src = this.getAttribute('src') || '';
    if (control.refusing.has(src)) return Promise.reject(new window.DOMException('play() refused', 'NotAllowedError'));
    if (s.ended && !this.loop) s.currentTime = 0;
    s.ended = false;
    if (s.paused) {
      s.paused = false;
      fire(this, 'play');
      if (s.readyState >= 1) fire(this, 'playing');
    }
    return Promise.resolve();
  };

  proto.pause = function pause() {
    const s = st(this);
    if (s.paused) return;
    s.paused = true;
    fire(this, 'pause');
  };

  Object.assign(control, {
    state: st,
    metadata(element, duration) {
      const s = st(element);
      s.duration = duration;
      s.readyState = 4;
      element.dispatchEvent(new window.Event('loadedmetadata'));
      if (!s.paused) element.dispatchEvent(new window.Event('playing'));
    },
    // The element's clock moves to t; the time update follows.
    tick(element, t) {
      st(element).currentTime = t;
      element.dispatchEvent(new window.Event('timeupdate'));
    },
    end(element) {
      const s = st(element);
      s.currentTime = s.duration;
      s.ended = true;
      s.paused = true;
      element.dispatchEvent(new window.Event('pause'));
      element.dispatchEvent(new window.Event('ended'));
    },
    fail(element, code) {
      const s = st(element);
      s.error = { code };
      s.paused = true;
      element.dispatchEvent(new window.Event('error'));
    },
  });
  return control;
}

// A gain's value with the automation the players use: values set for a
// time of the graph's clock take effect once the clock gets there, and a
// plain set does not drop those still to come.
class FakeAudioParam {
  constructor(context, value) {
    this.context = context;
    this.current = value;
    this.events = [];
  }

  applyDue() {
    const now = this.context.currentTime;
    const due = this.events.filter((event) => event.time <= now);
    if (due.length) this.current = due[due.length - 1].value;
    this.events = this.events.filter((event) => event.time > now);
  }

  get value() {
    this.applyDue();
    return this.current;
  }

  set value(value) {
    this.applyDue();
    this.current = value;
  }

  setValueAtTime(value, time) {
    this.events.push({ value, time });
    this.events.sort((a, b) => a.time - b.time);
    return this;
  }

  cancelScheduledValues(time) {
    this.events = this.events.filter((event) => event.time < time);
    return this;
  }
}

// An audio graph that records what was built and set.
export class FakeAudioContext {
  static instances = [];

  constructor() {
    this.startedAt = Date.now();
    this.state = 'running';
    this.destination = { kind: 'destination' };
    this.sinkIds = [];
    FakeAudioContext.instances.push(this);
  }

  // The graph's clock runs with the wall clock (mocked in the tests).
  get currentTime() {
    return (Date.now() - this.startedAt) / 1000;
  }

  node(kind, extra = {}) {
    return { kind, connections: [], connect(target) { this.connections.push(target); return target; }, disconnect() { this.connections = []; }, ...extra };
  }

  createMediaElementSource(element) {
    return this.node('source', { element });
  }

  createGain() {
    return this.node('gain', { gain: new FakeAudioParam(this, 1) });
  }

  // Buffer sources record their starts; a test ends one by calling its
  // onended, as the graph does at the end of its buffer.
  createBufferSource() {
    const source = this.node('buffer-source', {
      buffer: null,
      loop: false,
      loopStart: 0,
      loopEnd: 0,
      playbackRate: { value: 1 },
      starts: [],
      stopped: false,
      onended: null,
      // A start with a duration plays only that much of the buffer.
      start(when, offset, duration) { this.starts.push(duration === undefined ? { when, offset } : { when, offset, duration }); },
      stop() { this.stopped = true; },
    });
    this.sources.push(source);
    return source;
  }

  get sources() {
    this.madeSources ??= [];
    return this.madeSources;
  }

  // A file's first byte is its length in seconds; one starting with 0 cannot
  // be decoded. While FakeAudioContext.decodeGate holds a promise, decoding
  // waits for it.
  decodeAudioData(bytes) {
    const seconds = new Uint8Array(bytes)[0];
    return (FakeAudioContext.decodeGate ?? Promise.resolve()).then(() => {
      if (!seconds) throw new Error('undecodable audio');
      return { duration: seconds, length: seconds * 48000, numberOfChannels: 2, sampleRate: 48000 };
    });
  }

  suspend() {
    this.state = 'suspended';
    return Promise.resolve();
  }

  resume() {
    this.state = 'running';
    return Promise.resolve();
  }

  close() {
    this.state = 'closed';
    return Promise.resolve();
  }
}
