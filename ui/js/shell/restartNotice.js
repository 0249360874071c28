// After the page's process ended, the native side loads the page again with a
// marker in its address. The user is told once; the marker is then taken out
// of the address so that a later reload does not tell again.
import { showLongToast } from './toasts.js';

export const RESTART_MARKER = 'restarted=web-process';
export const PAGE_RESTARTED_TEXT = '页面进程意外退出，已自动重新载入；音效库保存在本地，未受影响。';

export function announcePageRestart(loc = globalThis.location, history = globalThis.history) {
  const query = String(loc?.search ?? '').replace(/^\?/, '');
  if (!query.split('&').includes(RESTART_MARKER)) return false;
  try {
    history?.replaceState?.(history.state, '', `${loc.pathname}${loc.hash ?? ''}`);
  } catch (error) {
    console.error('restart marker could not be removed', error);
  }
  showLongToast(PAGE_RESTARTED_TEXT);
  console.info('page restarted after its process ended; the user was told');
  return true;
}
