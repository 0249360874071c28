// The backup hint: a running count of structural edits, shown by the backup
// page with a suggestion to export.
import { state } from '../shell/state.js';
import { scheduleAppStoreSave } from '../shell/pageHooks.js';

export function bumpBackupHint(count = 1) {
  const step = Number(count);
  const current = Number(state.saveDiyTimes);
  state.saveDiyTimes = (Number.isFinite(current) ? current : 0) + (Number.isFinite(step) ? step : 0);
  scheduleAppStoreSave();
}
