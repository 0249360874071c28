// Recordings that arrive in a backup bundle.
import { scheduleAppStoreSave } from '../shell/pageHooks.js';
import { recorderState } from './recorderState.js';
import { buildRecordingItemFromPayload } from './historyItems.js';

// A recording from a bundle goes to the front of the history; an id that is
// already there gets a fresh one, so two items never share it.
export function importRecordingPayload(payload) {
  const taken = recorderState.history.some((item) => item.id === payload?.id);
  const item = buildRecordingItemFromPayload(taken ? { ...payload, id: '' } : payload);
  recorderState.history.unshift(item);
  scheduleAppStoreSave();
  return true;
}
