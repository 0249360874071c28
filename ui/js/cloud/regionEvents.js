// Binds a page region's delegated handlers once: the region is redrawn
// often, so handlers find their controls by data attribute at event time.
const boundRegions = new WeakMap();

export function bindRegionOnce(root, handlers) {
  const kinds = boundRegions.get(root) ?? new Set();
  boundRegions.set(root, kinds);
  for (const [type, handler] of Object.entries(handlers)) {
    if (kinds.has(type)) continue;
    kinds.add(type);
    root.addEventListener(type, handler);
  }
}
