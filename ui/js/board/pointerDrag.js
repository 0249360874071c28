// Pointer dragging of sound cards: a press on a card, 6 px of travel to
// start, hovering over cards and tabs while only classes are repainted, and
// on release a swap with the card below or a move into the tab below.
import { state } from '../shell/state.js';
import { dom } from '../shell/dom.js';
import { SOUND_POINTER_DRAG_THRESHOLD } from '../shell/constants.js';
import { scheduleAppStoreSave } from '../shell/pageHooks.js';
import { resolveSoundDropTarget, resolveSoundCategoryDropTarget, probePointText } from './dropProbes.js';
import { pushSoundDragDebug } from './dragLog.js';
import { paintSoundDragState } from './dragPaint.js';
import { reorderSoundWithinCategory } from './slotReorder.js';
import { moveSoundToCategory } from './slotMove.js';
import { hideSoundContextMenu } from './contextMenu.js';
import { renderMySoundsModule } from './gridRender.js';

// A completed drag swallows the grid click that the release produces.
export const DRAG_CLICK_SUPPRESS_MS = 300;

export function travelledFarEnough(drag, event, threshold = SOUND_POINTER_DRAG_THRESHOLD) {
  return Math.hypot(event.clientX - drag.startX, event.clientY - drag.startY) >= threshold;
}

function cardIndex(node) {
  return node ? Number(node.getAttribute('data-sound-index')) : null;
}

function tabId(node) {
  return node ? node.getAttribute('data-category') : null;
}

export function beginSoundDrag(event) {
  if (event.button !== 0 || event.isPrimary === false) return;
  const target = event.target;
  if (!target?.closest || target.closest('[data-action]')) return;
  const card = target.closest('.sound[data-sound-index]');
  if (!card || !dom.soundsGrid?.contains(card)) return;
  hideSoundContextMenu();
  state.drag = {
    categoryId: state.category,
    soundIndex: cardIndex(card),
    node: card,
    pointerId: event.pointerId,
    startX: event.clientX,
    startY: event.clientY,
    active: false,
    dragOverSoundIndex: null,
    dragOverDirection: null,
    dragOverCategoryId: null,
    lastProbeSource: null,
    lastProbeX: null,
    lastProbeY: null,
  };
}

function ownDrag(event) {
  const drag = state.drag;
  return drag && event.pointerId === drag.pointerId ? drag : null;
}

function remember(drag, probe) {
  drag.lastProbeSource = probe.source;
  drag.lastProbeX = probe.point ? probe.point.x : null;
  drag.lastProbeY = probe.point ? probe.point.y : null;
}

function hoverDetails(drag, extra) {
  return { categoryId: drag.categoryId, dragIndex: drag.soundIndex, ...extra };
}

// Probes card and tab under the pointer; logs only when what is hovered, or
// how it was found, changed.
function followHover(drag, event) {
  const cardProbe = resolveSoundDropTarget(event, drag.node);
  const tabProbe = resolveSoundCategoryDropTarget(event, drag.categoryId);
  const before = [drag.dragOverSoundIndex, drag.dragOverCategoryId, drag.lastProbeSource];
  let probe;
  let stage;
  let details;
  if (cardProbe.node) {
    probe = cardProbe;
    drag.dragOverSoundIndex = cardIndex(cardProbe.node);
    drag.dragOverCategoryId = null;
    stage = '悬停命中';
    details = { targetIndex: drag.dragOverSoundIndex, reason: `整卡交换(${probe.source}${probePointText(probe)})` };
  } else if (tabProbe.node) {
    probe = tabProbe;
    drag.dragOverSoundIndex = null;
    drag.dragOverCategoryId = tabId(tabProbe.node);
    stage = '悬停分类';
    details = { targetCategoryId: drag.dragOverCategoryId, reason: `命中方式:${probe.source}${probePointText(probe)}` };
  } else {
    probe = cardProbe;
    drag.dragOverSoundIndex = null;
    drag.dragOverCategoryId = null;
    stage = '悬停丢失';
    details = { reason: `未命中目标卡片(${probe.source}${probePointText(probe)})` };
  }
  remember(drag, probe);
  const after = [drag.dragOverSoundIndex, drag.dragOverCategoryId, drag.lastProbeSource];
  if (before.some((value, i) => value !== after[i])) pushSoundDragDebug(stage, hoverDetails(drag, details));
}

export function moveSoundDrag(event) {
  const drag = ownDrag(event);
  if (!drag) return;
  if (!drag.active) {
    if (!travelledFarEnough(drag, event)) return;
    drag.active = true;
    pushSoundDragDebug('开始拖拽', hoverDetails(drag, {}));
    paintSoundDragState();
    return;
  }
  event.preventDefault();
  followHover(drag, event);
  paintSoundDragState();
}

function finishDrop(drag, event) {
  const cardProbe = resolveSoundDropTarget(event, drag.node);
  const tabProbe = resolveSoundCategoryDropTarget(event, drag.categoryId);
  const targetIndex = cardProbe.node ? cardIndex(cardProbe.node) : drag.dragOverSoundIndex;
  const targetCategoryId = tabProbe.node ? tabId(tabProbe.node) : drag.dragOverCategoryId;
  if (targetIndex !== null && targetIndex !== undefined && targetIndex !== Number(drag.soundIndex)) {
    const probe = cardProbe.node ? cardProbe : { source: drag.lastProbeSource, point: drag.lastProbeX === null ? null : { x: drag.lastProbeX, y: drag.lastProbeY } };
    pushSoundDragDebug('释放命中', hoverDetails(drag, { targetIndex, reason: `整卡交换(${probe.source}${probePointText(probe)})` }));
    reorderSoundWithinCategory(drag.categoryId, drag.soundIndex, targetIndex);
    return;
  }
  if (targetCategoryId && targetCategoryId !== drag.categoryId) {
    const probe = tabProbe.node ? tabProbe : { source: drag.lastProbeSource, point: drag.lastProbeX === null ? null : { x: drag.lastProbeX, y: drag.lastProbeY } };
    pushSoundDragDebug('释放分类', hoverDetails(drag, { targetCategoryId, reason: `命中方式:${probe.source}${probePointText(probe)}` }));
    moveSoundToCategory(drag.categoryId, targetCategoryId, drag.soundIndex);
    // Shown even when the move was refused (a full category).
    state.category = targetCategoryId;
    scheduleAppStoreSave();
    return;
  }
  pushSoundDragDebug('释放未命中', hoverDetails(drag, { reason: `pointerup 时没有有效目标(${cardProbe.source}${probePointText(cardProbe)})` }));
}

export function endSoundDrag(event) {
  const drag = ownDrag(event);
  if (!drag) return;
  if (!drag.active) {
    state.drag = null;
    return;
  }
  event.preventDefault();
  try {
    finishDrop(drag, event);
  } finally {
    state.drag = null;
    renderMySoundsModule();
    // Counted from the end of the drop's work: a slow re-render must not let
    // the click that follows the release through.
    state.soundClickSuppressUntil = Date.now() + DRAG_CLICK_SUPPRESS_MS;
  }
}

export function cancelSoundDrag(event) {
  const drag = ownDrag(event);
  if (!drag) return;
  if (drag.active) pushSoundDragDebug('拖拽取消', hoverDetails(drag, { reason: 'pointercancel' }));
  state.drag = null;
  paintSoundDragState();
}

export function bindPointerDrag(win = globalThis.window) {
  dom.soundsGrid?.addEventListener('pointerdown', beginSoundDrag);
  win.addEventListener('pointermove', moveSoundDrag, { passive: false });
  win.addEventListener('pointerup', endSoundDrag, { passive: false });
  win.addEventListener('pointercancel', cancelSoundDrag);
}
