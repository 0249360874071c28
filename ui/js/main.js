// Entry of the page: builds the element table, binds every region's handlers
// once in a fixed order, then runs the start-up sequence.
//
// Subsystem modules plug in through installPageHooks (shell/pageHooks.js);
// they are imported first, so their hooks are in place before any binder runs.
import './subsystems.js';
import { collectDomElements } from './shell/dom.js';
import { uninstalledPageHooks } from './shell/pageHooks.js';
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
  runBinder('music page', () => bindBgmEvents());
  runBinder('music player', () => bindBgmAudioEvents());
  runBinder('cloud player', () => bindCloudAudioEvents());
  runBinder('editor', () => bindEditorEvents());
  runBinder('category manager', () => bindCategoryManageEvents());
}

function startPage() {
  collectDomElements();
  bindPageEvents();
  return bootstrapApp().finally(reportUninstalledHooks);
}

// A hook that nothing installed is a control that would silently do nothing.
function reportUninstalledHooks() {
  const missing = uninstalledPageHooks();
  if (missing.length) console.error(`page hooks with no owner: ${missing.join(', ')}`);
}

export const pageReady = startPage();
