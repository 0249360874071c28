// The page's and the window's layout in the compact mini mode.
import { state } from './state.js';
import { dom } from './dom.js';
import { hasNativeInvoke, invokeNative } from './bridge.js';

export function applyMiniModeLayout() {
  const mini = Boolean(state.miniMode);
  globalThis.document?.body?.classList.toggle('app-mini-mode', mini);
  dom.appWrapper?.classList.toggle('app-mini-mode', mini);
  if (mini) dom.searchPanel?.classList.add('hidden');
}

export async function applyWindowDisplayMode(mini) {
  if (!hasNativeInvoke()) return;
  try {
    await invokeNative('set_window_display_mode', { mini: Boolean(mini) });
  } catch (error) {
    console.error('set_window_display_mode failed', error);
  }
}
