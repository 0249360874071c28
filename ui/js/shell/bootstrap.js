// The start-up sequence. Each step runs to its end before the next, and each
// is guarded: a refused step is logged and the shell is still shown. The
// subsystems' own steps are handed in by the page's entry (startupSteps in
// page.js), which imports them.
import { state } from './state.js';
import { dom } from './dom.js';
import { invokeNative } from './bridge.js';
import { renderMain } from './routing.js';
import { renderHeader } from './header.js';
import { applyThemeAttribute } from './themes.js';
import { applyMiniModeLayout, applyWindowDisplayMode } from './miniLayout.js';
import { announcePageRestart } from './restartNotice.js';

async function runStartupStep(name, step) {
  try {
    await step();
  } catch (error) {
    console.error(`start-up step failed: ${name}`, error);
  }
}

async function hydrateAppVersion(refreshUpdateSettingsSection) {
  try {
    const version = await invokeNative('get_app_version');
    if (typeof version === 'string' && version.trim()) {
      state.version = version.trim();
      renderHeader();
      refreshUpdateSettingsSection();
    }
  } catch (error) {
    console.error('get_app_version failed', error);
  }
}

// The stored theme and layout are applied before the wrapper becomes
// visible, so the first frame the user sees is already the right one.
export function showAppShell() {
  applyThemeAttribute(state.theme);
  applyMiniModeLayout();
  dom.appWrapper?.classList.remove('hidden');
  applyWindowDisplayMode(state.miniMode);
}

export async function restorePinnedWindow() {
  if (!state.pinned) return;
  try {
    await invokeNative('set_always_on_top', { value: true });
  } catch (error) {
    console.error('restore always on top failed', error);
  }
}

// Started now, finished whenever: nothing waits for the manifest.
function startCloudLibrary(initCloudLibrary) {
  const logFailure = (error) => console.error('Failed to init cloud library:', error);
  try {
    Promise.resolve(initCloudLibrary()).catch(logFailure);
  } catch (error) {
    logFailure(error);
  }
}

// Started once the shell is shown, finished whenever (it waits for the page
// to be idle itself).
function startPlaybackWarmUp(warmUpPlayback) {
  try {
    warmUpPlayback?.();
  } catch (error) {
    console.error('start-up step failed: playback warm-up', error);
  }
}

// steps: { bindGlobalShortcutEvent, bindAppUpdateEvents, bindNativeFileDrops,
// hydrateAppStore, recoverCutOffRecordings, hydrateAudioOutputDevices, syncGlobalShortcutsNow,
// refreshUpdateSettingsSection, scheduleAutoUpdateCheck, initCloudLibrary,
// warmUpPlayback }
export async function bootstrapApp(steps) {
  await runStartupStep('global shortcut event', () => steps.bindGlobalShortcutEvent());
  await runStartupStep('update events', () => steps.bindAppUpdateEvents());
  await runStartupStep('native file drops', () => steps.bindNativeFileDrops());
  await runStartupStep('store hydration', () => steps.hydrateAppStore());
  // Not awaited: the first drawing never waits for the sound server.
  runStartupStep('recorder recovery', () => steps.recoverCutOffRecordings?.());
  await runStartupStep('audio output devices', () => steps.hydrateAudioOutputDevices({ silent: true }));
  await runStartupStep('global shortcuts', () => steps.syncGlobalShortcutsNow());
  await runStartupStep('first render', () => renderMain());
  await runStartupStep('version', () => hydrateAppVersion(steps.refreshUpdateSettingsSection));
  await runStartupStep('header', () => renderHeader());
  await runStartupStep('show shell', () => showAppShell());
  startPlaybackWarmUp(steps.warmUpPlayback);
  await runStartupStep('restart notice', () => announcePageRestart());
  await runStartupStep('auto update check', () => steps.scheduleAutoUpdateCheck());
  startCloudLibrary(steps.initCloudLibrary);
  await runStartupStep('always on top', () => restorePinnedWindow());
}
