// The folding card: nothing is decoded until the user unfolds it.
import { editorElement } from './editorState.js';
import { requestFrame } from './animationFrame.js';
import { renderEditorWaveform } from './waveformDraw.js';
import { dropRunningEditorWaveformBuild, loadEditorWaveform } from './waveformLoad.js';

const FOLDED_HINT = '点击展开加载波形';
const FAILED_HINT = '加载失败，点击重试';

// Each fold or unfold gets a number, so a build that ends after the user
// folded the card again does not unfold it.
let foldTurn = 0;
let unfolded = false;

function show(id, visible) {
  editorElement(id)?.classList.toggle('hidden', !visible);
}

function showFolded(hint) {
  unfolded = false;
  show('wave-fold-body', false);
  show('wave-fold-spinner', false);
  editorElement('wave-fold-arrow')?.classList.remove('open');
  const hintElement = editorElement('wave-fold-hint');
  if (hintElement) hintElement.textContent = hint;
  show('wave-fold-hint', true);
}

// Opening the drawer folds the card and ends any build for the last item.
export function resetWaveFold() {
  foldTurn += 1;
  dropRunningEditorWaveformBuild();
  showFolded(FOLDED_HINT);
}

export function isWaveFoldOpen() {
  return unfolded;
}

export async function toggleWaveFold() {
  foldTurn += 1;
  const turn = foldTurn;
  if (unfolded) {
    showFolded(FOLDED_HINT);
    return;
  }
  unfolded = true;
  editorElement('wave-fold-arrow')?.classList.add('open');
  show('wave-fold-hint', false);
  show('wave-fold-spinner', true);
  try {
    await loadEditorWaveform(false);
    if (turn !== foldTurn) return;
    show('wave-fold-spinner', false);
    show('wave-fold-body', true);
    requestFrame(() => renderEditorWaveform());
  } catch (error) {
    console.error('waveform fold failed', error);
    if (turn === foldTurn) showFolded(FAILED_HINT);
  }
}
