// The page: its element table, every region's handlers bound once in a fixed
// order, and the start-up sequence with the subsystems' steps.
//
// Subsystem modules plug in through installPageHooks (shell/pageHooks.js);
// they are imported first, so their hooks are in place before any binder runs.
import './subsystems.js';
import { collectDomElements } from './shell/dom.js';
import { uninstalledPageHooks, pageHookOwner } from './shell/pageHooks.js';
import { bindWindowDragHandles } from './shell/windowDrag.js';
import { bindSidebarEvents } from './shell/bodyClicks.js';
import { bindSearchEvents } from './shell/searchEvents.js';
import { bootstrapApp } from './shell/bootstrap.js';
import { bindWindowCloseRequests } from './shell/closeWindow.js';
import { bindSoundEvents } from './board/gridEvents.js';
import { bindSoundAudioEvents } from './playback/soundEvents.js';
import { bindBgmEvents } from './bgm/pageEvents.js';
import { bindBgmAudioEvents } from './bgm/playerEvents.js';
import { bindCloudAudioEvents } from './cloud/cloudPlayer.js';
import { bindEditorEvents } from './editor/editorEvents.js';
import { bindCategoryManageEvents } from './board/categoryManager.js';
import { bindPlayPauseButton } from './playback/controllerEvents.js';
import { listenForSoundServerReturn, renewSoundPlayback } from './playback/soundServerReturn.js';
import { renewBgmPlayback } from './bgm/serverReturn.js';
import { bindShortcutModeButton } from './hotkeys/modes.js';
import { startHotkeys } from './hotkeys/index.js';
import { bindAppUpdateEvents } from './update/updateEvents.js';
import { scheduleAutoUpdateCheck } from './update/updateCheck.js';
import { refreshUpdateSettingsSection } from './update/updateStatus.js';
import { bindNativeBgmDropEvents } from './bgm/nativeDrops.js';
import { hydrateAppStore } from './store/storeLoading.js';
import { hydrateAudioOutputDevices } from './playback/outputDevices.js';
import { syncGlobalShortcutsNow } from './hotkeys/globalSync.js';
import { initCloudLibraryFromManifest } from './cloud/libraryBuild.js';
import { warmUpSoundPlayer } from './playback/startupWarmth.js';
import { installConsoleText } from './shell/consoleText.js';
import { recoverCutOffRecordings } from './recorder/recovery.js';

// A binder that fails leaves its region dead but never the whole page.
function runBinder(name, binder) {
  try {
    binder();
  } catch (error) {
    console.error(`binding failed: ${name}`, error);
  }
}

export function bindPageEvents() {
  runBinder('window drag', () => bindWindowDragHandles());
  runBinder('sidebar', () => bindSidebarEvents());
  runBinder('search', () => bindSearchEvents());
  runBinder('window close', () => bindWindowCloseRequests());
  runBinder('sound grid', () => bindSoundEvents());
  runBinder('sound player', () => bindSoundAudioEvents());
  runBinder('play button', () => bindPlayPauseButton());
  runBinder('sound server return', () => listenForSoundServerReturn([renewSoundPlayback, renewBgmPlayback]));
  runBinder('hotkey mode button', () => bindShortcutModeButton());
  runBinder('music page', () => bindBgmEvents());
  runBinder('music player', () => bindBgmAudioEvents());
  runBinder('cloud player', () => bindCloudAudioEvents());
  runBinder('editor', () => bindEditorEvents());
  runBinder('category manager', () => bindCategoryManageEvents());
}

// The subsystems' steps of the start-up sequence (shell/bootstrap.js).
export const startupSteps = Object.freeze({
  bindGlobalShortcutEvent: startHotkeys,
  bindAppUpdateEvents,
  bindNativeFileDrops: bindNativeBgmDropEvents,
  hydrateAppStore,
  recoverCutOffRecordings,
  hydrateAudioOutputDevices,
  syncGlobalShortcutsNow,
  refreshUpdateSettingsSection,
  scheduleAutoUpdateCheck,
  initCloudLibrary: initCloudLibraryFromManifest,
  warmUpPlayback: warmUpSoundPlayer,
});

// steps: startupSteps, or a test's stand-ins for some of them.
export function startPage(steps = startupSteps) {
  // Only the web view writes the console to the log; a test's console stays as it is.
  if (globalThis.window?.webkit?.messageHandlers) installConsoleText();
  collectDomElements();
  bindPageEvents();
  return bootstrapApp(steps).finally(reportUninstalledHooks);
}

// A hook that nothing installed is a control that would silently do nothing.
function reportUninstalledHooks() {
  const missing = uninstalledPageHooks();
  if (missing.length) console.error(`page hooks with no owner: ${missing.map((name) => `${name} (${pageHookOwner(name)})`).join(', ')}`);
}
