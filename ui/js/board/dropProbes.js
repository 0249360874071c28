// Finding what a dragged card is over: a card of the grid or a category tab.
// Each probe answers { node, source, point }, source telling how it was found
// ("event-target", "element-from-point", "rect-hit") or why not ("miss",
// "no-coords").
import { dom } from '../shell/dom.js';

const CARD_SELECTOR = '.sound[data-sound-index]';
const TAB_SELECTOR = '[data-category]';

export function eventPoint(event) {
  const x = event?.clientX;
  const y = event?.clientY;
  return Number.isFinite(x) && Number.isFinite(y) ? { x, y } : null;
}

// Edges count as inside.
export function rectContains(rect, point) {
  return Boolean(rect && point)
    && point.x >= rect.left && point.x <= rect.right
    && point.y >= rect.top && point.y <= rect.bottom;
}

function closestWithin(element, selector, container) {
  const start = element && typeof element.closest === 'function' ? element : element?.parentElement;
  const found = start?.closest?.(selector) ?? null;
  return found && container?.contains(found) ? found : null;
}

function elementAt(point) {
  const doc = globalThis.document;
  return typeof doc?.elementFromPoint === 'function' ? doc.elementFromPoint(point.x, point.y) : null;
}

// The point hit-tested with the dragged card transparent to the pointer.
function elementBelowDragged(point, dragNode) {
  if (!dragNode?.style) return elementAt(point);
  const previous = dragNode.style.pointerEvents;
  dragNode.style.pointerEvents = 'none';
  try {
    return elementAt(point);
  } finally {
    dragNode.style.pointerEvents = previous;
  }
}

function firstRectHit(nodes, point, accept) {
  for (const node of nodes) {
    if (accept(node) && rectContains(node.getBoundingClientRect(), point)) return node;
  }
  return null;
}

export function resolveSoundDropTarget(event, dragNode) {
  const grid = dom.soundsGrid;
  const point = eventPoint(event);
  const accept = (node) => Boolean(node) && node !== dragNode;
  const fromTarget = closestWithin(event?.target, CARD_SELECTOR, grid);
  if (accept(fromTarget)) return { node: fromTarget, source: 'event-target', point };
  if (!point) return { node: null, source: 'no-coords', point: null };
  const fromPoint = closestWithin(elementBelowDragged(point, dragNode), CARD_SELECTOR, grid);
  if (accept(fromPoint)) return { node: fromPoint, source: 'element-from-point', point };
  const hit = grid ? firstRectHit(grid.querySelectorAll(CARD_SELECTOR), point, accept) : null;
  if (hit) return { node: hit, source: 'rect-hit', point };
  return { node: null, source: 'miss', point };
}

export function resolveSoundCategoryDropTarget(event, dragCategoryId) {
  const tabs = dom.categoryTabs;
  const point = eventPoint(event);
  const accept = (node) => Boolean(node) && node.getAttribute('data-category') !== dragCategoryId;
  const fromTarget = closestWithin(event?.target, TAB_SELECTOR, tabs);
  if (accept(fromTarget)) return { node: fromTarget, source: 'event-target', point };
  if (!point) return { node: null, source: 'no-coords', point: null };
  const fromPoint = closestWithin(elementAt(point), TAB_SELECTOR, tabs);
  if (accept(fromPoint)) return { node: fromPoint, source: 'element-from-point', point };
  const hit = tabs ? firstRectHit(tabs.querySelectorAll(TAB_SELECTOR), point, accept) : null;
  if (hit) return { node: hit, source: 'rect-hit', point };
  return { node: null, source: 'miss', point };
}

// " @x,y" for the log, or nothing without a point.
export function probePointText(probe) {
  return probe?.point ? ` @${Math.round(probe.point.x)},${Math.round(probe.point.y)}` : '';
}
