// The start-up sequence. Each step runs to its end before the next, and each
// is guarded: a refused step is logged and the shell is still shown.
import { state } from './state.js';
import { dom } from './dom.js';
import { pageHooks } from './pageHooks.js';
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

export async function hydrateAppVersion() {
  try {
    const version = await invokeNative('get_app_version');
    if (typeof version === 'string' && version.trim()) {
      state.version = version.trim();
      renderHeader();
      pageHooks.refreshUpdateSettingsSection();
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
function startCloudLibrary() {
  const logFailure = (error) => console.error('Failed to init cloud library:', error);
  try {
    Promise.resolve(pageHooks.initCloudLibrary()).catch(logFailure);
  } catch (error) {
    logFailure(error);
  }
}

export async function bootstrapApp() {
  await runStartupStep('global shortcut event', () => pageHooks.bindGlobalShortcutEvent());
  await runStartupStep('update events', () => pageHooks.bindAppUpdateEvents());
  await runStartupStep('native file drops', () => pageHooks.bindNativeFileDrops());
  await runStartupStep('store hydration', () => pageHooks.hydrateAppStore());
  await runStartupStep('audio output devices', () => pageHooks.hydrateAudioOutputDevices({ silent: true }));
  await runStartupStep('global shortcuts', () => pageHooks.syncGlobalShortcutsNow());
  await runStartupStep('first render', () => renderMain());
  await runStartupStep('version', () => hydrateAppVersion());
  await runStartupStep('header', () => renderHeader());
  await runStartupStep('show shell', () => showAppShell());
  await runStartupStep('restart notice', () => announcePageRestart());
  await runStartupStep('auto update check', () => pageHooks.scheduleAutoUpdateCheck());
  startCloudLibrary();
  await runStartupStep('always on top', () => restorePinnedWindow());
}
