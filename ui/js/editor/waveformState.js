// What the waveform view shows and which build may still change it.
export const WAVEFORM_BUCKET_COUNT = 640;

export const editorWaveformState = {
  loading: false,
  error: '',
  peaks: [],
  duration: 0,
  sourceKey: '',
  requestId: 0,
  dragging: null,
  sourceKind: 'idle',
};
