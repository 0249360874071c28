// Re-rendering the music page from the player and the import, through the
// page hook, so those modules need not know the page's markup.
import { pageHooks } from '../shell/pageHooks.js';
import { isBgmPageShown } from './bgmState.js';

export function renderBgmPageIfShown() {
  if (!isBgmPageShown()) return;
  try {
    pageHooks.renderBgMusicPage();
  } catch (error) {
    console.error('render bgm page failed', error);
  }
}
