// Binds a system-wide hotkey to "sound volume up" with a known start volume
// and saves it: a new page's start-up registers it again, and each press
// handled by the page shows in the state file.
export async function storeVolumeUpHotkey(session, { shortcut = 'Ctrl+Alt+U', volume = 50, step = 10 } = {}) {
  const answer = await session.executeAsyncScript(`
    const [shortcut, volume, step, done] = arguments;
    Promise.all([import('./js/shell/state.js'), import('./js/store/index.js')])
      .then(([{ state }, store]) => {
        state.volume = volume;
        state.shortcutVolumeStep = step;
        state.appShortcuts = { ...state.appShortcuts, sound_volume_up: shortcut };
        store.scheduleAppStoreSave();
        return store.flushPendingSave();
      })
      .then(() => done(true), (error) => done(String(error)));`, shortcut, volume, step);
  if (answer !== true) throw new Error(`the hotkey could not be stored: ${answer}`);
}
