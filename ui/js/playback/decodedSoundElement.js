// A sound decoded into memory and played on the page's running audio
// context, behind the surface of a media element: the sound player seeks,
// plays, pauses, loops and sets the volume of it as of its elements, and
// hears of it by the same events.
//
// This WebKit opens a sound-server stream for every media element that
// starts. While another stream of the page plays, PulseAudio lets a new one
// be heard only 100-160 ms after play(), so at ten presses a second each
// sound was replaced before anything of it was heard. A buffer started on a
// context that already runs is heard after the context's own latency
// (about 60 ms), whatever else plays. Its rate would change the pitch, so
// the player uses it only at speed 1 (see decodedSounds.js). It carries
// its own gain, so a sound above 100 % needs no gain stage; where the gain
// stage was built, the stage's element stands still while it plays. It also
// ends and loops a cut itself, to the sample: a page timer for the cut end
// comes late on a busy machine, and each late one is heard.
const HAVE_ENOUGH_DATA = 4;
const MEDIA_ERR_SRC_NOT_SUPPORTED = 4;
const TIME_UPDATE_MS = 250;

// The page's own event target: events made by the page's document
// (sendHaltPause) must be accepted.
const BaseTarget = globalThis.window?.EventTarget ?? globalThis.EventTarget;

export class DecodedSoundElement extends BaseTarget {
  constructor({ context, buffer, url, destination = context.destination }) {
    super();
    this.context = context;
    this.buffer = buffer;
    this.url = url;
    this.source = url;
    this.ownerDocument = globalThis.document ?? null;
    this.crossOrigin = null;
    this.error = null;
    this.readyState = HAVE_ENOUGH_DATA;
    this.seeking = false;
    this.paused = true;
    this.ended = false;
    this.ownLoop = false;
    // The part played: from start to end (0: the file's end).
    this.cut = { start: 0, end: 0 };
    this.rate = 1;
    this.level = 1;
    this.position = 0;
    this.startedAt = 0;
    this.node = null;
    this.timeUpdates = null;
    this.gain = context.createGain();
    this.gain.connect(destination);
  }

  get duration() {
    return this.buffer.duration;
  }

  get src() {
    return this.source ?? '';
  }

  set src(url) {
    this.source = String(url);
  }

  getAttribute(name) {
    return name === 'src' ? this.source : null;
  }

  setAttribute(name, value) {
    if (name === 'src') this.src = value;
  }

  removeAttribute(name) {
    if (name === 'src') this.source = null;
  }

  // Where the played part ends: the cut end, else the file's.
  get playedEnd() {
    return this.cut.end > 0 ? Math.min(this.cut.end, this.duration) : this.duration;
  }

  get currentTime() {
    if (this.paused || !this.node) return this.position;
    const played = this.position + (this.context.currentTime - this.startedAt) * this.rate;
    const end = this.playedEnd;
    if (!this.ownLoop) return Math.min(end, played);
    const loopStart = this.cut.end > 0 ? this.cut.start : 0;
    const length = end - loopStart;
    if (!(length > 0) || played < end) return played;
    return loopStart + ((played - end) % length);
  }

  // The part of the file it plays and loops: [start, end], end 0 for the
  // file's end. A running sound goes on with the new part from where it is.
  setPlayRange(start, end) {
    const next = { start: Math.max(0, Number(start) || 0), end: Math.max(0, Number(end) || 0) };
    if (next.start === this.cut.start && next.end === this.cut.end) return;
    const playing = !this.paused && this.node;
    if (playing) this.position = this.currentTime;
    this.stopNode();
    this.cut = next;
    if (playing) this.startNode();
  }

  set currentTime(seconds) {
    const target = Math.min(Math.max(0, Number(seconds) || 0), this.duration);
    const playing = !this.paused;
    this.stopNode();
    this.position = target;
    this.ended = false;
    if (playing) this.startNode();
    this.seeking = true;
    this.fire('seeking');
    queueMicrotask(() => {
      this.seeking = false;
      this.fire('seeked', false);
      this.fire('timeupdate', false);
    });
  }

  get loop() {
    return this.ownLoop;
  }

  set loop(on) {
    const next = Boolean(on);
    if (next === this.ownLoop) return;
    if (!(this.cut.end > 0)) {
      this.reanchor();
      this.ownLoop = next;
      if (this.node) this.node.loop = next;
      return;
    }
    // A cut's node ends or loops at the cut end as it was started: it
    // starts anew from where it is.
    const playing = !this.paused && this.node;
    if (playing) this.position = this.currentTime;
    this.stopNode();
    this.ownLoop = next;
    if (playing) this.startNode();
  }

  get playbackRate() {
    return this.rate;
  }

  set playbackRate(rate) {
    const next = Number(rate) > 0 ? Number(rate) : 1;
    if (next === this.rate) return;
    this.reanchor();
    this.rate = next;
    if (this.node) this.node.playbackRate.value = next;
    this.fire('ratechange');
  }

  get volume() {
    return this.level;
  }

  set volume(level) {
    this.setGainFactor(Math.min(1, Number(level) || 0));
  }

  // The player's whole volume factor, above 1 too: the sound has a gain of
  // its own and needs no gain stage behind it.
  setGainFactor(factor) {
    this.level = Math.min(1, Math.max(0, Number(factor) || 0));
    this.gain.gain.value = Math.max(0, Number(factor) || 0);
  }

  // Only its own sound can be loaded: any other address fails as a source
  // an element cannot play would.
  load() {
    this.stopNode();
    Object.assign(this, { position: 0, paused: true, ended: false, seeking: false, error: null });
    if (!this.source) return;
    if (this.source !== this.url) {
      this.error = { code: MEDIA_ERR_SRC_NOT_SUPPORTED, message: 'a decoded sound plays only its own source' };
      this.fire('error');
      return;
    }
    this.fire('loadedmetadata');
  }

  play() {
    if (this.error || this.source !== this.url) {
      const refusal = new Error('the decoded sound has no playable source');
      refusal.name = 'NotSupportedError';
      return Promise.reject(refusal);
    }
    if (!this.paused) return Promise.resolve();
    if (this.ended || this.position >= this.duration) this.position = 0;
    this.ended = false;
    this.paused = false;
    this.context.resume?.()?.catch?.(() => {});
    this.startNode();
    this.fire('play');
    this.fire('playing');
    this.timeUpdates = setInterval(() => this.fire('timeupdate', false), TIME_UPDATE_MS);
    return new Promise((resolve) => queueMicrotask(resolve));
  }

  pause() {
    if (this.paused) return;
    this.position = this.currentTime;
    this.halt();
    this.fire('timeupdate');
    this.fire('pause');
  }

  // Stops at the start without events: the sound gave way to another one.
  rewindQuietly() {
    this.halt();
    this.position = 0;
    this.ended = false;
  }

  // Lets go of the graph; the sound is not played again.
  release() {
    this.rewindQuietly();
    try {
      this.gain.disconnect();
    } catch {
      // already disconnected
    }
  }

  halt() {
    this.stopNode();
    this.paused = true;
    clearInterval(this.timeUpdates);
    this.timeUpdates = null;
  }

  // The count of a running sound starts again from where it is now.
  reanchor() {
    if (this.paused || !this.node) return;
    this.position = this.currentTime;
    this.startedAt = this.context.currentTime;
  }

  startNode() {
    const node = this.context.createBufferSource();
    node.buffer = this.buffer;
    const end = this.playedEnd;
    const offset = Math.min(this.position, end);
    node.loop = this.ownLoop;
    if (this.ownLoop && this.cut.end > 0) {
      node.loopStart = this.cut.start;
      node.loopEnd = end;
    }
    node.playbackRate.value = this.rate;
    node.connect(this.gain);
    node.onended = () => {
      if (this.node === node) this.reachEnd();
    };
    this.node = node;
    this.startedAt = this.context.currentTime;
    if (this.ownLoop || !(this.cut.end > 0)) node.start(0, offset);
    else node.start(0, offset, Math.max(0, end - offset));
  }

  stopNode() {
    const node = this.node;
    this.node = null;
    if (!node) return;
    node.onended = null;
    try {
      node.stop();
    } catch {
      // never started or already ended
    }
    node.disconnect();
  }

  // The end of the file, as an element reports it: paused at the end.
  reachEnd() {
    this.node = null;
    this.position = this.playedEnd;
    this.halt();
    this.ended = true;
    this.fire('timeupdate', false);
    this.fire('pause', false);
    this.fire('ended', false);
  }

  // Events follow as their own tasks, like a media element's; later=false
  // sends one at once from a callback that already runs on its own.
  fire(type, later = true) {
    const send = () => this.dispatchEvent(new (globalThis.window?.Event ?? Event)(type));
    if (later) queueMicrotask(send);
    else send();
  }
}

// Whether the element ends and loops the player's cut itself.
export function endsItsOwnCut(element) {
  return isDecodedSoundElement(element);
}

export function isDecodedSoundElement(element) {
  return element instanceof DecodedSoundElement;
}
