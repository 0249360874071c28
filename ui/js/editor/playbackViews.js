// The editor's playhead, preview strip and preview icon follow the players.
import { syncEditorPreviewPlaybackUi } from './preview.js';
import { syncEditorWaveformPlayhead } from './waveformDraw.js';

export function syncEditorPlaybackViews() {
  syncEditorPreviewPlaybackUi();
  syncEditorWaveformPlayhead();
}
