// The waveform view's entry points as the drawer calls them; harmless until
// a waveform view installs its own.
const noop = () => {};

export const waveformHooks = {
  redraw: noop,
  fold: noop,
  endDrag: noop,
};
