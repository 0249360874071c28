// The music page's wrapper marked as a drop target, for file drags from the
// system and for row drags.
import { dom } from '../shell/dom.js';

export const BGM_DROP_TARGET_CLASS = 'is-drop-target';

export function markBgmDropTarget(on) {
  dom.bgmWrap?.classList.toggle(BGM_DROP_TARGET_CLASS, Boolean(on));
}
