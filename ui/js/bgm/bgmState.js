// The music player and page state. Only mode, volume and playlist are
// stored (see snapshotSection.js); the rest lives for one run.
import { state } from '../shell/state.js';

export const BGM_DEFAULT_VOLUME = 37;

export const bgmState = {
  mode: 0,
  volume: BGM_DEFAULT_VOLUME,
  playlist: [],
  searchQuery: '',
  currentId: null,
  isPlaying: false,
  currentTime: 0,
  duration: 0,
  clipStart: 0,
  clipEnd: 0,
  pendingSeekStart: null,
  playbackError: '',
  dragId: null,
  dragOverId: null,
  dragOverDirection: '',
  ducking: false,
  importInProgress: false,
  importProgressCurrent: 0,
  importProgressTotal: 0,
  importSuccessCount: 0,
  importFailedCount: 0,
  importCurrentName: '',
  // How far the file being saved got, "45%"; '' when not known.
  importFilePercent: '',
  importStatusText: '',
  importStatusTone: 'idle',
  // Names of the files the last import could not take in.
  importFailedNames: [],
};

// Subscriptions and timers of the import and drop handling.
export const bgmImportRuntime = {
  nativeDropUnlisten: null,
  nativeDropBinding: null,
  importStatusTimer: 0,
};

export function isBgmPageShown() {
  return state.route === 'bg-music';
}
