// The recorder's tip and error lines, and redrawing the page when it shows.
import { state } from '../shell/state.js';
import { pageHooks } from '../shell/pageHooks.js';
import { showToast } from '../shell/toasts.js';
import { recorderState } from './recorderState.js';

export function isRecorderPageShown() {
  return state.route === 'my-recorder';
}

export function rerenderRecorderIfShown() {
  if (isRecorderPageShown()) pageHooks.renderRecorderPage();
}

export function setRecorderFeedback(message, { error = false, toast = false, rerender = true } = {}) {
  const text = String(message ?? '').trim();
  if (error) {
    recorderState.error = text;
    if (text) recorderState.tip = '';
  } else {
    recorderState.tip = text;
    recorderState.error = '';
  }
  if (toast && text) showToast(text);
  if (rerender) rerenderRecorderIfShown();
}
