// The grid's handlers: clicks play (one click right after a drag is
// swallowed), right clicks open the menu, presses start drags; the quick
// buttons of the cards go through the page body's click handler.
import { state } from '../shell/state.js';
import { dom } from '../shell/dom.js';
import { addBodyClickRoute } from '../shell/bodyClicks.js';
import { elementFromEventTarget } from '../shell/clickTargets.js';
import { openSoundContextMenu, hideSoundContextMenu } from './contextMenu.js';
import { bindContextMenuEvents } from './menuActions.js';
import { bindPointerDrag } from './pointerDrag.js';
import { bindSoundFileInput, requestSoundImport } from './soundImport.js';
import { playSoundByIndex, appendEmptyButton } from './slotOperations.js';

// Gap between a card's edit button and the menu opened below it.
const MENU_BELOW_BUTTON_PX = 4;

function cardOf(target) {
  const card = target?.closest('.sound[data-sound-index]');
  return card && dom.soundsGrid?.contains(card) ? card : null;
}

function swallowClickAfterDrag(event) {
  if (Date.now() >= state.soundClickSuppressUntil) return;
  state.soundClickSuppressUntil = 0;
  event.preventDefault();
  event.stopImmediatePropagation();
}

function onGridClick(event) {
  const target = elementFromEventTarget(event.target);
  if (!target || target.closest('[data-action]')) return;
  const card = cardOf(target);
  if (!card) return;
  hideSoundContextMenu();
  playSoundByIndex(Number(card.getAttribute('data-sound-index')));
}

function onGridContextMenu(event) {
  const card = cardOf(elementFromEventTarget(event.target));
  if (!card) return;
  event.preventDefault();
  openSoundContextMenu(state.category, Number(card.getAttribute('data-sound-index')), event.clientX, event.clientY);
}

export function handleCardAction(element) {
  const action = element.getAttribute('data-action');
  const index = Number(element.getAttribute('data-sound-index'));
  if (action === 'append-empty') {
    appendEmptyButton(state.category);
  } else if (action === 'edit') {
    const rect = element.getBoundingClientRect();
    openSoundContextMenu(state.category, index, rect.left, rect.bottom + MENU_BELOW_BUTTON_PX);
  } else if (action === 'import') {
    requestSoundImport(state.category, index);
  }
}

addBodyClickRoute(14, '#sounds-grid [data-action]', handleCardAction);

export function bindSoundEvents() {
  const grid = dom.soundsGrid;
  if (grid) {
    grid.addEventListener('click', swallowClickAfterDrag, true);
    grid.addEventListener('click', onGridClick);
    grid.addEventListener('contextmenu', onGridContextMenu);
  }
  bindPointerDrag();
  bindSoundFileInput();
  bindContextMenuEvents();
}
