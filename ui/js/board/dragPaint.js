// Drag classes only, without rebuilding the grid: used on every pointer move.
import { state } from '../shell/state.js';
import { dom } from '../shell/dom.js';

export function findCardNode(index) {
  for (const card of dom.soundsGrid?.querySelectorAll('.sound[data-sound-index]') ?? []) {
    if (Number(card.getAttribute('data-sound-index')) === Number(index)) return card;
  }
  return null;
}

// A re-render replaces the cards; the drag keeps pointing at the live one.
export function refreshDragNode() {
  const drag = state.drag;
  if (!drag || drag.categoryId !== state.category) return;
  const node = findCardNode(drag.soundIndex);
  if (node) drag.node = node;
}

export function paintSoundDragState() {
  const drag = state.drag;
  const active = Boolean(drag?.active);
  const here = active && drag.categoryId === state.category;
  for (const card of dom.soundsGrid?.querySelectorAll('.sound[data-sound-index]') ?? []) {
    const index = Number(card.getAttribute('data-sound-index'));
    card.classList.toggle('drag-curr', here && index === Number(drag.soundIndex));
    card.classList.toggle('drag-over', here && index === Number(drag.dragOverSoundIndex));
  }
  for (const tab of dom.categoryTabs?.querySelectorAll('[data-category]') ?? []) {
    tab.classList.toggle('drag-over-category', active && tab.getAttribute('data-category') === drag.dragOverCategoryId);
  }
  dom.soundsGrid?.classList.toggle('dragging', active);
  globalThis.document?.body?.classList.toggle('sound-pointer-dragging', active);
}
